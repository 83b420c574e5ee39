/*
 * Shows Qt's non-native Open and Save dialogs or, when scripting is on, answers each request from
 * a queue of prepared file names instead. One process-wide Script holds the switch, the queued
 * answers and the requests made while scripted. open and save consult it first. setScripted,
 * setNextFileName, asked and clear set, fill, read and empty it.
 */
#include "documents/filedialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <deque>

namespace {

// The switch, the answers in the order they will be given, and each scripted request received.
struct Script
{
    bool on = false;
    std::deque<FileDialog::Choice> answers;
    QList<FileDialog::Asked> asked;
};

Script &script()
{
    // Created on first use and shared by every call in the process.
    static Script s;
    return s;
}

std::optional<FileDialog::Choice> scriptedAnswer(const QString &objectName, const QString &folder,
                                                 const QString &filter)
{
    Script &s = script();
    // The request is recorded before answering, so cancelled requests are listed too.
    s.asked.append({objectName, folder, filter});
    if (s.answers.empty())
        return std::nullopt;
    FileDialog::Choice choice = s.answers.front();
    s.answers.pop_front();
    // An empty name uses up its answer and cancels.
    if (choice.fileName.isEmpty())
        return std::nullopt;
    return choice;
}

} // namespace

std::optional<FileDialog::Choice> FileDialog::open(QWidget *parent, const QString &objectName,
                                                   const QString &folder, const QString &filter)
{
    if (script().on)
        return scriptedAnswer(objectName, folder, filter);
    QFileDialog dialog(parent, QStringLiteral("Ouvrir"), folder, filter);
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The check box is owned by the dialog. It is added only when the dialog's layout is a grid,
    // in a new row spanning every column; otherwise it is still read but stays unchecked.
    auto *readOnly = new QCheckBox(QStringLiteral("Lecture seule"), &dialog);
    readOnly->setObjectName(QStringLiteral("CheckBoxLectureSeule"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file is returned, with the box's state.
    return Choice{dialog.selectedFiles().constFirst(), readOnly->isChecked()};
}

std::optional<QString> FileDialog::save(QWidget *parent, const QString &objectName, const QString &folder,
                                        const QString &filter)
{
    if (script().on) {
        const auto choice = scriptedAnswer(objectName, folder, filter);
        // Save ignores the scripted read-only flag.
        return choice ? std::optional<QString>(choice->fileName) : std::nullopt;
    }
    QFileDialog dialog(parent, QStringLiteral("Enregistrer sous"), folder, filter);
    dialog.setObjectName(objectName);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void FileDialog::setScripted(bool on)
{
    script().on = on;
}

void FileDialog::setNextFileName(const QString &fileName, bool readOnly)
{
    // Answers are used in the order they were added.
    script().answers.push_back({fileName, readOnly});
}

QList<FileDialog::Asked> FileDialog::asked()
{
    return script().asked;
}

// Scripting stays on or off as it was.
void FileDialog::clear()
{
    script().answers.clear();
    script().asked.clear();
}
