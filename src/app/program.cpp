#include "program.h"

#include "acts/fiche_acte.h"
#include "app/fiche_menu.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "documents/fiche_clip.h"
#include "documents/fiche_ord.h"
#include "journal/fiche_livre.h"
#include "patients/fiche_pa.h"
#include "widgets/guard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

Program::Program(const QString &dataFolder, const Clock &clock, DatabaseOptions databaseOptions, QObject *parent)
    : QObject(parent), openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_clock(clock),
      m_folder(dataFolder), m_databaseOptions(std::move(databaseOptions))
{
}

Program::~Program()
{
    // Windows go before the tables' database, the last created first.
    m_ficheActe.reset();
    m_ficheLivre.reset();
    m_ficheClip.reset();
    m_ficheOrd.reset();
    m_fichePa.reset();
    m_ficheMenu.reset();
    m_data.reset();
    m_database.reset();
}

QString Program::defaultDataFolder()
{
    const QString named = qEnvironmentVariable("TAVOLIX_DATA");
    if (!named.isEmpty())
        return named;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Tavolix/DATA"));
}

void Program::start()
{
    QGuiApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Tavolix"));
    // The pages of a large file are read while the doctor types the access code, from the
    // moment the main window is on screen: the reading does not compete with the start.
    DatabaseOptions options = m_databaseOptions;
    options.pageCheckAtOnce = false;
    m_database = std::make_unique<Database>(m_clock, options);
    connect(m_database.get(), &Database::checkWaitStarted, this, &Program::showCheckWait);
    connect(m_database.get(), &Database::checkWaitProgress, this, &Program::keepCheckWaitAlive);
    connect(m_database.get(), &Database::checkWaitFinished, this, &Program::hideCheckWait);
    if (m_server)
        m_database->open(*m_server);
    else
        m_database->open(m_folder, Database::Check::StructureFirst);
    m_data = std::make_unique<DataModule>(*m_database, m_clock);
    m_data->setWorkstationFolder(QDir::cleanPath(QDir(m_folder).absolutePath()));
    m_data->open();

    m_ficheMenu = std::make_unique<TFicheMenu>(*this, *m_data);
    m_fichePa = std::make_unique<TFichePa>(*this, *m_data);
    m_ficheOrd = std::make_unique<TFicheOrd>(*this, *m_data);
    m_ficheClip = std::make_unique<TFicheClip>(*this, *m_data);
    m_ficheLivre = std::make_unique<TFicheLivre>(*this, *m_data);
    m_ficheActe = std::make_unique<TFicheActe>(*this, *m_data);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Program::focusWindowChanged);
    // The act list saved on the settings page reaches every act list at once.
    // (Not while the tables close at the end of the run.)
    connect(m_data->lists(), &Cursor::stateChanged, this, [this] {
        const Cursor *lists = m_data->lists();
        if (lists->isOpen() && !lists->isEditing() && m_ficheActe)
            fillActLists();
    });
    m_ficheMenu->show();
    if (QWindow *window = m_ficheMenu->windowHandle())
        window->installEventFilter(this);
    m_ficheMenu->FormShow();
    m_ficheMenu->activateWindow();
    m_ficheMenu->raise();
}

// Once the main window is on screen (and painted: the start is queued behind its exposure),
// the pages of the data file are read in the background.
bool Program::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed() && m_ficheMenu
        && window == m_ficheMenu->windowHandle()) {
        window->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (m_database)
                m_database->startPageCheck();
        });
    }
    return QObject::eventFilter(watched, event);
}

// A window's activation handler runs when it becomes the active one of the six windows;
// message boxes and dialogs in between do not count.
void Program::focusWindowChanged(QWindow *window)
{
    if (!window || !m_ficheMenu)
        return;
    QWidget *forms[] = {m_ficheMenu.get(), m_fichePa.get(), m_ficheOrd.get(),
                        m_ficheClip.get(), m_ficheLivre.get(), m_ficheActe.get()};
    for (QWidget *form : forms) {
        if (form && form->windowHandle() == window) {
            if (m_activeForm != form) {
                m_activeForm = form;
                // An error met here (a save refused on a damaged file) is told, not thrown
                // through the event loop.
                guarded(form, [&] {
                    if (form == m_ficheMenu.get())
                        m_ficheMenu->FormActivate();
                    else if (form == m_fichePa.get())
                        m_fichePa->FormActivate();
                    else if (form == m_ficheOrd.get())
                        m_ficheOrd->FormActivate();
                    else if (form == m_ficheClip.get())
                        m_ficheClip->FormActivate();
                });
            }
            return;
        }
    }
}

namespace {

void bringForward(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void Program::showPatients()
{
    m_fichePa->prepareForShow();
    bringForward(*m_fichePa);
}

void Program::showPrescription()
{
    bringForward(*m_ficheOrd);
}

void Program::showJournal()
{
    fillActLists();
    bringForward(*m_ficheLivre);
}

void Program::showNotepad()
{
    m_ficheClip->showCapture();
}

Practitioner Program::practitionerAsShown() const
{
    return m_ficheMenu->practitionerAsShown();
}

void Program::runActDialog()
{
    m_ficheActe->exec();
}

void Program::fillActLists()
{
    const QStringList codes = m_data->actCodes();
    m_fichePa->setActCodes(codes);
    m_ficheActe->setActCodes(codes);
    m_ficheLivre->setActCodes(codes);
}

int Program::patientCount() const
{
    return m_data->patients()->recordCount();
}

void Program::appendToNotepad(const QStringList &lines)
{
    m_ficheClip->appendLines(lines);
}

void Program::clearNotepad()
{
    m_ficheClip->Clear();
}

bool Program::notepadIsEmpty() const
{
    return m_ficheClip->isTextEmpty();
}

bool Program::actDialogVisible() const
{
    return m_ficheActe->isVisible();
}

Program::PatientShown Program::patientShown() const
{
    return m_fichePa->patientShown();
}

Program::JournalShown Program::journalShown() const
{
    return {m_ficheLivre->isVisible(), m_ficheLivre->selectedDay()};
}

PrescriptionLayout::Consultation Program::shownConsultation() const
{
    return m_fichePa->shownConsultation();
}

// A save asked for while the data file is still being checked waits for the check: the
// doctor sees why, and cannot start anything else meanwhile.
void Program::showCheckWait()
{
    m_checkWait = std::make_unique<QProgressDialog>(
        QStringLiteral("Vérification du fichier de données en cours…\n"
                       "L'enregistrement sera fait dès la fin de la vérification."),
        QString(), 0, 0);
    m_checkWait->setObjectName(QStringLiteral("ProgressVerification"));
    m_checkWait->setWindowTitle(QStringLiteral("Tavolix"));
    m_checkWait->setCancelButton(nullptr);
    m_checkWait->setWindowModality(Qt::ApplicationModal);
    m_checkWait->setMinimumDuration(0);
    m_checkWait->show();
    keepCheckWaitAlive();
}

void Program::keepCheckWaitAlive()
{
    if (m_checkWait)
        m_checkWait->setValue(0);
    // Paints the dialog; the user's clicks and keys wait for the end of the save.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Program::hideCheckWait()
{
    m_checkWait.reset();
}

void Program::end(int exitStatus)
{
    Q_EMIT ended(exitStatus);
}

void installFrenchTranslations()
{
    // Qt's own widgets (calendars, date pickers, dialogs) speak French whatever the system's
    // language; the program's own texts keep their fixed formats.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_fr"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(name), dir)) {
            QCoreApplication::installTranslator(translator.get());
            translator.release()->setParent(qApp);
        }
    }
}
