// The prescription editor's files: new, open, save, save as, dropped files and the save check.
#include "documents/fiche_ord.h"

#include "app/program.h"
#include "data/datamodule.h"
#include "documents/filedialog.h"
#include "rules/rtf.h"
#include "widgets/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString Untitled = QStringLiteral("Ordonnance");
const QString OpenFilter = QStringLiteral("Fichiers textes enrichis (*.RTF *.rtf);;Fichiers textes (*.TXT *.txt);;"
                                          "Tous fichiers (*)");
const QString SaveFilter = QStringLiteral("Fichiers textes enrichis (*.RTF *.rtf);;Fichiers textes (*.TXT *.txt)");

} // namespace

QString TFicheOrd::prescriptionsFolder() const
{
    // "Ordo" beside the data folder, whatever the data folder is named.
    const QDir dataFolder(m_program.data().dataFolder());
    return QDir::cleanPath(dataFolder.absoluteFilePath(QStringLiteral("../Ordo")));
}

void TFicheOrd::setFileName(const QString &name)
{
    DocumentName = name;
    setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(name).fileName(), QCoreApplication::applicationName()));
}

void TFicheOrd::clearModified()
{
    Editor->document()->setModified(false);
    statusPanel(1)->clear();
}

bool TFicheOrd::saveCheck()
{
    // An untitled document is never asked about.
    if (!Editor->document()->isModified() || DocumentName == Untitled)
        return true;
    switch (MessageBox::askYesNoCancel(this, QStringLiteral("Enregistrer dans %1 ?").arg(DocumentName))) {
    case QMessageBox::Yes:
        // Save asks its own question; whatever its answer, the operation goes on.
        FileSave();
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TFicheOrd::FileNew()
{
    setFileName(Untitled);
    Editor->clear();
    Editor->setReadOnly(false);
    clearModified();
}

void TFicheOrd::FileOpen()
{
    const QString folder = prescriptionsFolder();
    if (!saveCheck())
        return;
    const auto choice = FileDialog::open(this, QStringLiteral("OpenDialogOrd"), folder, OpenFilter);
    if (!choice)
        return;
    loadFile(choice->fileName);
    Editor->setReadOnly(choice->readOnly);
    setLayoutButtons({true, false, true, false});
}

void TFicheOrd::FileDropped(const QString &path)
{
    if (!saveCheck())
        return;
    loadFile(path);
    setLayoutButtons({true, false, true, false});
}

void TFicheOrd::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The document and its name stay as they were.
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("Impossible de lire le fichier %1.\n%2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    Rtf::load(bytes, *Editor->document());
    Editor->document()->clearUndoRedoStacks();
    Editor->moveCursor(QTextCursor::Start);
    setFileName(path);
    Editor->setFocus();
    clearModified();
    SelectionChange();
}

bool TFicheOrd::writeTo(const QString &path)
{
    // Written aside and put in place at the end, so that a failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Rtf::write(*Editor->document())) < 0 || !file.commit()) {
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("Impossible d'écrire le fichier %1.\n%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void TFicheOrd::FileSave()
{
    if (DocumentName == Untitled) {
        FileSaveAs();
        return;
    }
    if (MessageBox::askYesNoCancel(this, QStringLiteral("OK pour sauvegarder %1").arg(DocumentName))
        != QMessageBox::Yes)
        return;
    if (writeTo(DocumentName))
        clearModified();
}

void TFicheOrd::FileSaveAs()
{
    // The prescriptions' own folder, created for this user alone when it is missing.
    const QString folder = prescriptionsFolder();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const auto chosen = FileDialog::save(this, QStringLiteral("SaveDialogOrd"), folder, SaveFilter);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    if (QFileInfo::exists(path)
        && MessageBox::askYesNoCancel(this, QStringLiteral("OK pour écraser %1").arg(path)) != QMessageBox::Yes)
        return;
    if (!writeTo(path))
        return;
    setFileName(path);
    clearModified();
}
