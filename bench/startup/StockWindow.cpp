// The floor the Linux program's start-up is measured against: a stock Qt window of the same size with the same
// ten controls (one combo box, two list widgets, one line edit, two push buttons, four labels) in the same
// places, with the toolkit's defaults for everything else. Its file list is filled before the window shows by
// one QDir listing of the current folder's "*.mdl" files; every other control shows a fixed text.
#include "TwipsToPixels.h"
#include "WindowTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

namespace {

// The table's places at the 96 dpi of the benchmarks' virtual screen, as the program lays itself out there.
const layout::TwipsToPixels Twips(96, 96);

template <typename Widget> Widget* Place(QWidget* parent, const layout::Control& row, Widget* widget)
{
    const layout::PixelBox box = Twips.box(row.box);
    widget->setParent(parent);
    widget->setGeometry(box.left, box.top, box.right - box.left, box.bottom - box.top);
    return widget;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("stock"));
    const layout::PixelBox client = Twips.box(layout::Window.client);
    window.setFixedSize(client.right - client.left, client.bottom - client.top);

    Place(&window, layout::Drive1, new QComboBox)->addItem(QDir::rootPath());
    Place(&window, layout::Dir1, new QListWidget)->addItem(QDir::currentPath());
    Place(&window, layout::File1, new QListWidget)
        ->addItems(QDir::current().entryList({QStringLiteral("*.mdl")}, QDir::Files));
    Place(&window, layout::Text1, new QLineEdit);
    Place(&window, layout::Command2, new QPushButton(QStringLiteral("SEND")));
    auto* exit = Place(&window, layout::Command1, new QPushButton(QStringLiteral("EXIT")));
    QObject::connect(exit, &QPushButton::clicked, &application, &QApplication::quit);
    Place(&window, layout::Label1, new QLabel(QStringLiteral("Current:")));
    Place(&window, layout::Label2, new QLabel(QStringLiteral("New:")));
    Place(&window, layout::Label3, new QLabel(QStringLiteral("Label3")));
    Place(&window, layout::Label4, new QLabel);

    window.show();
    return application.exec();
}
