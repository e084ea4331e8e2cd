// The drive list: a drop-down of the machine's drives showing the chosen one. The drives are read apart from
// the window's thread (fs::DriveReading), at start and each time the list drops down; a read that keeps the list
// waiting past fs::AnswerWait leaves the drives read last offered, and their rows change once it answers.
#pragma once

#include "Apart.h"
#include "DriveReading.h"
#include "FocusArrival.h"

#include <QByteArray>
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

class DriveList : public QComboBox
{
    Q_OBJECT
public:
    // Starts on the drive that holds the process's current folder; until the first read answers, on "/".
    explicit DriveList(QWidget* parent = nullptr);
    ~DriveList() override;

    // The chosen drive's mount point as the file system names it, e.g. "/" or "/media/stick".
    QByteArray drive() const;

    // The drives offered, as the list read them last.
    const std::vector<fs::Drive>& drives() const { return reading_.drives(); }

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
    // The bell's queued call: a read that outlasted the answer wait is there. Its rows take the place of the
    // ones shown, the shown drive staying shown, and no Change is raised.
    void DrivesRead();
    std::string shownRoot() const;
    void fill(const std::string& shown);
    void showDrive(const std::string& root);

    std::shared_ptr<fs::Doorbell> bell_;
    fs::DriveReading reading_;
    bool quiet_ = false;
    FocusArrival focus_;
};
