// Shared by the window tests: the folder trees of the file tests, lookup of the window's controls by name,
// and showing the window as a desktop would.
#pragma once

#include "FolderTree.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The texts of a list's entries, top to bottom.
QStringList Names(const QListWidget& list);

// The window's control named `name`; fails the test when there is none of that type.
template <typename Control> Control* Find(QWidget& window, const char* name)
{
    auto* control = window.findChild<Control*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        qFatal("no control %s of the expected type", name);
    return control;
}

// Shows `window` and waits until it is active, so that focus moves as it does on a desktop.
bool ShowActive(QWidget& window);
