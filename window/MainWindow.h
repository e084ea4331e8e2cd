// The program's one window, "vespran": ten controls at fixed places and one handler per control event.
// DriveList, DirList and FileList are the browsing controls; the model library reads and writes the files.
// MainWindow.cpp builds the window; MainWindowHandlers.cpp holds every handler, one per control event.
#pragma once

#include <QString>
#include <QWidget>

#include "ModelFile.h"

#include <cstdint>
#include <optional>

class DirList;
class DriveList;
class FileList;
class QLabel;
class QLineEdit;
class QPushButton;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    const QString& modelPath() const { return ModelPath; }
    bool modelAccepted() const { return ModelAccepted; }
    std::optional<std::int32_t> newDistance() const { return NewDistance; }

protected:
    // A close request that still reaches the window ends the program the way EXIT does.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void Drive1_Change();
    void Drive1_GotFocus();
    void Dir1_Change();
    void Dir1_GotFocus();
    void File1_Click();
    void File1_SelectionGone();
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();

private:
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

    QString ModelPath;                           // full path of the file last clicked in File1, byte-exact text
    model::FileIdentity ModelFile;               // the file ModelPath led to at that click: SEND writes no other
    bool ModelAccepted = false;                  // that file carried the kind marker when last read, by click or SEND
    std::optional<std::int32_t> NewDistance = 0; // the New box read as a number; empty when out of range
};
