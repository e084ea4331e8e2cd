// The drive list: a drop-down of the machine's drives (fs::ReadDrives) showing the chosen one.
#pragma once

#include "Drives.h"
#include "FocusArrival.h"

#include <QByteArray>
#include <QComboBox>

#include <vector>

class DriveList : public QComboBox
{
    Q_OBJECT
public:
    // Starts on the drive that holds the process's current folder.
    explicit DriveList(QWidget* parent = nullptr);

    // The chosen drive's mount point as the file system names it, e.g. "/" or "/media/stick".
    QByteArray drive() const;

    // The drives offered, as the list read them last.
    const std::vector<fs::Drive>& drives() const { return drives_; }

    // Shows the drive that holds `path` without raising Change.
    void showDriveOf(const QByteArray& path);

    // Reads the mount table again; keeps the chosen drive shown when it is still mounted and raises no
    // Change. The list does this each time it drops down, so drives mounted meanwhile appear.
    void refresh();
    void showPopup() override;

signals:
    void Change();
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showDrive(const std::string& root);

    std::vector<fs::Drive> drives_;
    bool quiet_ = false;
    FocusArrival focus_;
};
