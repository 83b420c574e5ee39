// The prescription editor's files: new, open, save, save as, dropped files and the save check.
#include "documents/fiche_ord.h"

#include "widgets/windowrequests.h"
#include "data/datamodule.h"
#include "documents/filedialog.h"
#include "rules/rtf.h"
#include "widgets/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString Untitled = QStringLiteral("Ordonnance");
const QString OpenFilter = QStringLiteral("Fichiers textes enrichis (*.RTF *.rtf);;Fichiers textes (*.TXT *.txt);;"
                                          "Tous fichiers (*)");
const QString SaveFilter = QStringLiteral("Fichiers textes enrichis (*.RTF *.rtf);;Fichiers textes (*.TXT *.txt)");
// A prescription is a few kilobytes; a letter with pictures a few megabytes. A larger file is
// refused before it is read rather than filling the memory.
constexpr qint64 MaxDocumentBytes = 20 * 1024 * 1024;
// The editor lays its whole text out for display, which takes time growing faster than the
// number of paragraphs: past this many (thousands of pages) it would freeze for minutes.
constexpr qsizetype MaxDocumentParagraphs = 300'000;

} // namespace

QString TFicheOrd::prescriptionsFolder() const
{
    // "Ordo" beside the data folder, whatever the data folder is named.
    const QDir dataFolder(m_data.dataFolder());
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
    if (!loadFile(choice->fileName))
        return;
    Editor->setReadOnly(choice->readOnly);
    setLayoutButtons({true, false, true, false});
}

void TFicheOrd::FileDropped(const QString &path)
{
    if (!saveCheck())
        return;
    if (loadFile(path))
        setLayoutButtons({true, false, true, false});
}

bool TFicheOrd::loadFile(const QString &path)
{
    // On any failure or on Annuler, the document and its name stay as they were.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("Impossible de lire le fichier %1.\n%2").arg(path, file.errorString()));
        return false;
    }
    if (file.size() > MaxDocumentBytes) {
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("Le fichier %1 est trop volumineux (%2 Mo) pour l'éditeur d'ordonnances, "
                                         "qui ouvre les fichiers de %3 Mo au plus.")
                              .arg(path)
                              .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1)
                              .arg(MaxDocumentBytes / (1024 * 1024)));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (Rtf::paragraphCount(bytes) > MaxDocumentParagraphs) {
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("Le fichier %1 compte plus de %2 paragraphes : l'éditeur d'ordonnances "
                                         "ne peut pas l'ouvrir.")
                              .arg(path, QStringLiteral("300 000")));
        return false;
    }

    // Read into a document of its own, put in the editor once complete.
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(Editor->document()->defaultFont());
    document->setDocumentMargin(Editor->document()->documentMargin());
    document->setDefaultTextOption(Editor->document()->defaultTextOption());
    // No page yet: a document with an empty page is never laid out. The editor gives it its
    // width when it takes it and lays out the first page once then; with a page size of its
    // own, the document would be laid out a first time as the editor takes it, and again at
    // the width the editor sets.
    document->setPageSize(QSizeF(0, 0));
    QProgressDialog progress(QStringLiteral("Ouverture de %1…").arg(QFileInfo(path).fileName()),
                             QStringLiteral("Annuler"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("ProgressDialogOrd"));
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelay);
    progress.setAutoReset(false);
    Rtf::load(bytes, *document, [&progress](int thousandths) {
        progress.setValue(thousandths);
        return !progress.wasCanceled();
    });
    if (progress.wasCanceled())
        return false;
    progress.close();

    adoptDocument(std::move(document));
    Editor->setReadOnly(false);
    Editor->moveCursor(QTextCursor::Start);
    setFileName(path);
    Editor->setFocus();
    clearModified();
    SelectionChange();
    return true;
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
