/*
 * Keeps the rows of a combo box in step with a vector of drives, row i standing for drives()[i].
 * New drives come in one way: the shown mount point is noted, the read is taken in, fill()
 * rebuilds the rows and showDrive() looks that mount point up again. quiet_ is set around the
 * list's own index changes, so they raise no Change.
 */
#include "DriveList.h"

#include "ByteView.h"
#include "NameListModel.h"
#include "Path.h"

#include <QFocusEvent>

namespace {

QString DriveText(const fs::Drive& drive)
{
    const QString root = DisplayText(drive.root);
    // One arg() call fills both places, so a "%2" inside the mount point stays as it is. Root
    // "/media/stick" with label "DATA" gives "/media/stick [DATA]".
    return drive.label.empty() ? root : QStringLiteral("%1 [%2]").arg(root, DisplayText(drive.label));
}

const std::string Root(1, fs::Separator);

} // namespace

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent), bell_(std::make_shared<fs::Doorbell>([this] {
          // Queued, so DrivesRead runs from this object's event loop, not inside the ring.
          QMetaObject::invokeMethod(this, &DriveList::DrivesRead, Qt::QueuedConnection);
      })),
      reading_(fs::CurrentFolder(), bell_)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            emit Change();
    });
    reading_.read();
    const fs::Drive* holding = fs::DriveHolding(drives(), fs::CurrentFolder());
    fill(holding != nullptr ? holding->root : Root);
}

DriveList::~DriveList()
{
    // The bell is shared and its callback holds `this`, so it must not call into a destroyed list.
    bell_->silence();
}

QByteArray DriveList::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(drives().size()))
        return {};
    return QByteArray::fromStdString(drives()[static_cast<std::size_t>(index)].root);
}

void DriveList::showDriveOf(const QByteArray& path)
{
    const std::string full = fs::FullPath(Bytes(path), Root);
    if (const fs::Drive* drive = fs::DriveHolding(drives(), full))
        showDrive(drive->root);
}

void DriveList::refresh()
{
    // Noted before the read: the current index fits only the drives its rows were built from.
    const std::string shown = shownRoot();
    reading_.read();
    fill(shown);
}

void DriveList::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

void DriveList::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (focus_.taken(*event))
        emit GotFocus();
}

void DriveList::focusOutEvent(QFocusEvent* event)
{
    focus_.left(*event);
    QComboBox::focusOutEvent(event);
}

void DriveList::DrivesRead()
{
    const std::string shown = shownRoot();
    if (reading_.take())
        fill(shown);
}

std::string DriveList::shownRoot() const
{
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(drives().size()) ? drives()[static_cast<std::size_t>(index)].root
                                                                   : Root;
}

void DriveList::fill(const std::string& shown)
{
    quiet_ = true;
    // clear() and the first addItem() each move the current index, which would otherwise raise
    // Change.
    clear();
    for (const fs::Drive& drive : drives())
        addItem(DriveText(drive));
    quiet_ = false;
    showDrive(shown);
}

void DriveList::showDrive(const std::string& root)
{
    for (std::size_t i = 0; i < drives().size(); ++i) {
        if (drives()[i].root == root) {
            quiet_ = true;
            setCurrentIndex(static_cast<int>(i));
            quiet_ = false;
            return;
        }
    }
    // The drive is no longer mounted: "/" still holds its folder.
    quiet_ = true;
    setCurrentIndex(0);
    quiet_ = false;
}
