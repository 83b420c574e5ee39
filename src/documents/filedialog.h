#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// Every file chosen through a dialog goes through here, so that a test can answer the dialog
// and read what was asked. Unscripted, it shows Qt's own (non-native) dialog.
class FileDialog
{
public:
    struct Choice
    {
        QString fileName;
        bool readOnly = false; // the "Lecture seule" box of the Open dialog was ticked
    };

    // The Open dialog, with a "Lecture seule" box; nothing when cancelled.
    static std::optional<Choice> open(QWidget *parent, const QString &objectName, const QString &folder,
                                      const QString &filter);
    // The Save dialog; it asks nothing about an existing file (the caller does) and adds no
    // extension. Nothing when cancelled.
    static std::optional<QString> save(QWidget *parent, const QString &objectName, const QString &folder,
                                       const QString &filter);

    // --- for tests ---
    struct Asked
    {
        QString objectName;
        QString folder;
        QString filter;
    };
    // From now on no real dialog is shown: each takes the next scripted file name (an empty
    // one cancels), or cancels when none is left, and is recorded.
    static void setScripted(bool on);
    static void setNextFileName(const QString &fileName, bool readOnly = false);
    static QList<Asked> asked();
    static void clear();
};
