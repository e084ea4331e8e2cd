// The window built: its controls at their places in twips, their fonts and colours, the tab order, the
// wiring of each control event to its handler, and the names assistive technology speaks.
#include "MainWindow.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "Twips.h"
#include "WindowFont.h"
#include "WindowIcon.h"
#include "WrappingLabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {

const QColor Grey(192, 192, 192);

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

template <typename Control>
Control* Make(Control* control, const char* name, const Twips& twips, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(twips.rect(left, top, width, height));
    return control;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const Twips& twips, int left, int top,
                        int width, int height)
{
    auto* button = Make(new QPushButton(QLatin1String(text), parent), name, twips, left, top, width, height);
    button->setFont(WindowFont(12));
    // Neither button is a default button: Enter in another control must press neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    SetBackground(button, QGuiApplication::palette().color(QPalette::Window));
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, qreal points, const Twips& twips, int left,
                  int top, int width, int height)
{
    auto* label = Make(new WrappingLabel(text, parent), name, twips, left, top, width, height);
    label->setFont(WindowFont(points));
    return label;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("vespran"));
    setWindowTitle(QStringLiteral("VESPRAN - TAVO Model View Utility"));
    setWindowIcon(WindowIcon());
    setFont(WindowFont(7.8));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Grey);
    setPalette(palette);
    setAutoFillBackground(true);

    const Twips twips(*this);
    const QRect client = twips.rect(108, 360, 4332, 4620);
    setGeometry(client);
    setFixedSize(client.size());

    // Created in this order, which is the order the window's children keep.
    Command2 = MakeButton(this, "Command2", "SEND", twips, 3120, 1560, 1095, 495);
    Text1 = Make(new QLineEdit(this), "Text1", twips, 3120, 2640, 1092, 552);
    Text1->setFont(WindowFont(18));
    Text1->setEnabled(false);
    Drive1 = Make(new DriveList(this), "Drive1", twips, 120, 840, 2772, 288);
    Dir1 = Make(new DirList(this), "Dir1", twips, 120, 1320, 2772, 2400);
    // Both lists start in the current folder, which Dir1 has just read for File1 as well.
    File1 = Make(new FileList(this, Dir1->files()), "File1", twips, 120, 3840, 2772, 624);
    Command1 = MakeButton(this, "Command1", "EXIT", twips, 3120, 840, 1095, 495);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Highlight MDL file, enter new   Distance value, click SEND. "),
                       9.6, twips, 600, 120, 3012, 492);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("New:"), 12, twips, 3360, 2280, 612, 252);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Current:"), 12, twips, 3120, 3360, 972, 252);
    Label4 = MakeLabel(this, "Label4", QString(), 13.8, twips, 3120, 3720, 1092, 732);
    // A pixel inside each side, so that a Distance sized to the box keeps its first and last glyphs off the
    // box's edges.
    Label4->setContentsMargins(1, 0, 1, 0);
    for (QLabel* label : {Label3, Label2, Label1})
        SetBackground(label, Grey);

    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, Text1);
    setTabOrder(Text1, Command2);
    setTabOrder(Command2, Command1);

    connect(Drive1, &DriveList::Change, this, &MainWindow::Drive1_Change);
    connect(Drive1, &DriveList::GotFocus, this, &MainWindow::Drive1_GotFocus);
    connect(Dir1, &DirList::Change, this, &MainWindow::Dir1_Change);
    connect(Dir1, &DirList::GotFocus, this, &MainWindow::Dir1_GotFocus);
    connect(File1, &FileList::Click, this, &MainWindow::File1_Click);
    connect(File1, &FileList::SelectionGone, this, &MainWindow::File1_SelectionGone);
    connect(Text1, &QLineEdit::textChanged, this, &MainWindow::Text1_Change);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    SetUpAccessibility();
}

// What assistive technology says for each control. Buttons and labels speak their own texts; the lists
// have no text of their own and get a fixed name.
void MainWindow::SetUpAccessibility()
{
    // Where the platform names a drop-down by the item it shows (Linux does), the description says what
    // the list is for.
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Drive1->setAccessibleDescription(QStringLiteral("Drive"));
    Dir1->setAccessibleName(QStringLiteral("Folder"));
    File1->setAccessibleName(QStringLiteral("MDL files"));
    // The New box is named by the label above it; the texts carry no access keys, so the buddy adds none.
    Label2->setBuddy(Text1);
    // A fixed name would hide the result's text and silence the name change that QLabel reports whenever
    // the text changes, so the result label is only described.
    Label4->setAccessibleDescription(QStringLiteral("Current Distance"));
}
