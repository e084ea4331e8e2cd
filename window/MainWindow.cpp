// The window built from the window's table (WindowTable.h), with what only Qt needs besides: the wiring of
// each control event to its handler and the names assistive technology speaks.
#include "MainWindow.h"

#include "DirList.h"
#include "DriveList.h"
#include "FileList.h"
#include "OpenFolder.h"
#include "TwipsRect.h"
#include "WindowFont.h"
#include "WindowFrame.h"
#include "WindowIcon.h"
#include "WindowTable.h"
#include "WrappingLabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QColor Colour(const layout::Rgb& rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Gives `control` its row of the window's table: name, place, font, background and start state.
template <typename Control> Control* Place(Control* control, const layout::Control& row)
{
    control->setObjectName(Latin1(row.name));
    control->setGeometry(TwipsRect(*control->parentWidget(), row.box));
    control->setFont(WindowFont(row.points));
    control->setEnabled(row.enabled);
    switch (row.background.source) {
    case layout::BackgroundSource::Toolkit:
        break;
    case layout::BackgroundSource::SystemWindow:
        SetBackground(control, QGuiApplication::palette().color(QPalette::Window));
        break;
    case layout::BackgroundSource::Fixed:
        SetBackground(control, Colour(row.background.colour));
        break;
    }
    return control;
}

QPushButton* MakeButton(QWidget* parent, const layout::Control& row)
{
    auto* button = Place(new QPushButton(Latin1(row.text), parent), row);
    // Neither button is a default button: Enter in another control must press neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const layout::Control& row)
{
    return Place(new WrappingLabel(Latin1(row.text), parent), row);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      editorBell_(std::make_shared<fs::Doorbell>(
          [this] { QMetaObject::invokeMethod(this, &MainWindow::Editor_Answered, Qt::QueuedConnection); })),
      editor_(editorBell_)
{
    setObjectName(Latin1(layout::Window.name));
    setWindowTitle(Latin1(layout::Window.title));
    setWindowIcon(WindowIcon());
    setFont(WindowFont(layout::Window.points));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colour(layout::Window.background));
    setPalette(palette);
    setAutoFillBackground(true);

    const QRect client = TwipsRect(*this, layout::Window.client);
    setGeometry(client);
    setFixedSize(client.size());
    AskForTitleOnlyFrame(*this);

    // Created in the table's order, which is the order the window's children keep.
    Command2 = MakeButton(this, layout::Command2);
    Text1 = Place(new QLineEdit(Latin1(layout::Text1.text), this), layout::Text1);
    Drive1 = Place(new DriveList(this), layout::Drive1);
    // Both lists start in the current folder and show it from one read, which follows its changes.
    openFolder_ = new OpenFolder(this);
    openFolder_->openCurrent();
    Dir1 = Place(new DirList(this, *openFolder_, Drive1->drives()), layout::Dir1);
    File1 = Place(new FileList(this, *openFolder_), layout::File1);
    Command1 = MakeButton(this, layout::Command1);
    Label3 = MakeLabel(this, layout::Label3);
    Label2 = MakeLabel(this, layout::Label2);
    Label1 = MakeLabel(this, layout::Label1);
    Label4 = MakeLabel(this, layout::Label4);
    // A pixel inside each side, so that a Distance sized to the box keeps its first and last glyphs off the
    // box's edges.
    Label4->setContentsMargins(1, 0, 1, 0);

    QWidget* previous = nullptr;
    for (const layout::Control* row : layout::InTabOrder()) {
        if (!layout::TakesFocus(row->kind))
            continue;
        auto* control = findChild<QWidget*>(Latin1(row->name), Qt::FindDirectChildrenOnly);
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }

    connect(Drive1, &DriveList::Change, this, &MainWindow::Drive1_Change);
    connect(Drive1, &DriveList::GotFocus, this, &MainWindow::Drive1_GotFocus);
    connect(Dir1, &DirList::Change, this, &MainWindow::Dir1_Change);
    connect(Dir1, &DirList::OpeningFailed, this, &MainWindow::Dir1_OpeningFailed);
    connect(Dir1, &DirList::GotFocus, this, &MainWindow::Dir1_GotFocus);
    connect(File1, &FileList::Click, this, &MainWindow::File1_Click);
    connect(File1, &FileList::SelectionGone, this, &MainWindow::File1_SelectionGone);
    connect(File1, &FileList::SelectedFileChanged, this, &MainWindow::File1_SelectedFileChanged);
    connect(Text1, &QLineEdit::textChanged, this, &MainWindow::Text1_Change);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    SetUpAccessibility();
}

MainWindow::~MainWindow()
{
    editorBell_->silence();
}

// What assistive technology says for each control. Buttons and labels speak their own texts; the lists
// have no text of their own and get a fixed name.
void MainWindow::SetUpAccessibility()
{
    // Where the platform names a drop-down by the item it shows (Linux does), the description says what
    // the list is for.
    Drive1->setAccessibleName(Latin1(layout::spoken::Drive1Name));
    Drive1->setAccessibleDescription(Latin1(layout::spoken::Drive1Description));
    Dir1->setAccessibleName(Latin1(layout::spoken::Dir1Name));
    File1->setAccessibleName(Latin1(layout::spoken::File1Name));
    // The New box is named by the label above it; the texts carry no access keys, so the buddy adds none.
    Label2->setBuddy(Text1);
    // A fixed name would hide the result's text and silence the name change that QLabel reports whenever
    // the text changes, so the result label is only described.
    Label4->setAccessibleDescription(Latin1(layout::spoken::Label4Description));
}
