// The program's one window, "vespran": ten controls at fixed places and one handler per control event.
// DriveList, DirList and FileList are the browsing controls; ModelEditor decides what every event does.
// MainWindow.cpp builds the window; MainWindowHandlers.cpp holds every handler, one per control event.
#pragma once

#include "Apart.h"
#include "ModelEditor.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

class DirList;
class DriveList;
class FileList;
class OpenFolder;
class QLabel;
class QLineEdit;
class QPushButton;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    // The editor's answers that come after this go nowhere.
    ~MainWindow() override;

    // The window-level values and what is shown, for the tests.
    const editing::ModelEditor& editor() const { return editor_; }

protected:
    // A close request that still reaches the window ends the program the way EXIT does.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void Drive1_Change();
    void Drive1_GotFocus();
    void Dir1_Change();
    void Dir1_OpeningFailed(const QByteArray& folder);
    void Dir1_GotFocus();
    void File1_Click();
    void File1_SelectionGone();
    void File1_SelectedFileChanged();
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();
    // An answer the editor waited for is there.
    void Editor_Answered();

private:
    void Show(const editing::Shown& shown);
    void EndProgram();
    void SetUpAccessibility();

    QPushButton* Command2 = nullptr; // SEND
    QLineEdit* Text1 = nullptr;      // the New box
    DriveList* Drive1 = nullptr;
    DirList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QPushButton* Command1 = nullptr; // EXIT
    QLabel* Label3 = nullptr;        // the instruction
    QLabel* Label2 = nullptr;        // "New:"
    QLabel* Label1 = nullptr;        // "Current:"
    QLabel* Label4 = nullptr;        // the result

    OpenFolder* openFolder_ = nullptr; // the folder Dir1 opens and both lists show, read once
    // Rings from the thread of an editor's file call, as a queued call of Editor_Answered.
    std::shared_ptr<fs::Doorbell> editorBell_;
    editing::ModelEditor editor_; // ModelPath, ModelAccepted and NewDistance, and what each event does
    QByteArray drivePending_; // the drive's folder that Dir1 waits for, chosen in Drive1
};
