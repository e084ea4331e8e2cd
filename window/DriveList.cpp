#include "DriveList.h"

#include "PathText.h"

#include <QFocusEvent>

namespace {

QString DriveText(const mounts::Drive& drive)
{
    const QString path = paths::DisplayText(drive.mountPoint);
    return drive.label.isEmpty() ? path : QStringLiteral("%1 [%2]").arg(path, drive.label);
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            emit Change();
    });
    refresh();
    showDrive(mounts::DriveHolding(drives_, paths::CurrentFolder())->mountPoint);
}

QString DriveList::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(drives_.size()))
        return {};
    return paths::TextFromBytes(drives_[static_cast<std::size_t>(index)].mountPoint);
}

void DriveList::showDriveOf(const QString& path)
{
    const QByteArray clean = paths::Clean(paths::BytesFromText(path), "/");
    if (const mounts::Drive* drive = mounts::DriveHolding(drives_, clean))
        showDrive(drive->mountPoint);
}

void DriveList::refresh()
{
    const int index = currentIndex();
    const QByteArray shown = index >= 0 && index < static_cast<int>(drives_.size())
                                 ? drives_[static_cast<std::size_t>(index)].mountPoint
                                 : QByteArray("/");
    quiet_ = true;
    drives_ = mounts::ReadDrives();
    clear();
    for (const mounts::Drive& drive : drives_)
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

void DriveList::showDrive(const QByteArray& mountPoint)
{
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (drives_[i].mountPoint == mountPoint) {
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
