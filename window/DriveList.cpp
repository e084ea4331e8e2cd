#include "DriveList.h"

#include "ByteView.h"
#include "NameListModel.h"
#include "Path.h"

#include <QFocusEvent>

namespace {

QString DriveText(const fs::Drive& drive)
{
    const QString root = DisplayText(drive.root);
    return drive.label.empty() ? root : QStringLiteral("%1 [%2]").arg(root, DisplayText(drive.label));
}

const std::string Root(1, fs::Separator);

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            emit Change();
    });
    refresh();
    const fs::Drive* holding = fs::DriveHolding(drives_, fs::CurrentFolder());
    showDrive(holding != nullptr ? holding->root : Root);
}

QByteArray DriveList::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(drives_.size()))
        return {};
    return QByteArray::fromStdString(drives_[static_cast<std::size_t>(index)].root);
}

void DriveList::showDriveOf(const QByteArray& path)
{
    const std::string full = fs::FullPath(Bytes(path), Root);
    if (const fs::Drive* drive = fs::DriveHolding(drives_, full))
        showDrive(drive->root);
}

void DriveList::refresh()
{
    const int index = currentIndex();
    const std::string shown =
        index >= 0 && index < static_cast<int>(drives_.size()) ? drives_[static_cast<std::size_t>(index)].root : Root;
    quiet_ = true;
    drives_ = fs::ReadDrives();
    clear();
    for (const fs::Drive& drive : drives_)
        addItem(DriveText(drive));
    quiet_ = false;
    showDrive(shown);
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

void DriveList::showDrive(const std::string& root)
{
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (drives_[i].root == root) {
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
