#include "database.h"

#include "clock.h"
#include "dataerror.h"
#include "dates.h"
#include "enginefiles.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace {

// Everything that belongs to SQLite in particular: the driver, the file format check, the
// settings that make every commit durable before it returns.
namespace Sqlite {

const char *driver() { return "QSQLITE"; }

// A valid database file starts with this header; an empty file is a new data set.
bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return true;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QStringList durabilitySettings()
{
    // A rollback journal, deleted at commit, and a full sync of file and journal: once a
    // statement has returned, the database file alone holds every committed change. A write
    // waits for the background page check, which reads a large file for some seconds.
    return {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA foreign_keys=OFF"), QStringLiteral("PRAGMA busy_timeout=15000")};
}

QString userVersionRead() { return QStringLiteral("PRAGMA user_version"); }
QString userVersionWrite(int v) { return QStringLiteral("PRAGMA user_version=%1").arg(v); }
QString integrityCheck() { return QStringLiteral("PRAGMA quick_check"); }
QString tableCount() { return QStringLiteral("SELECT COUNT(*) FROM sqlite_master"); }

} // namespace Sqlite

int testTargetVersion = 0;
Database::UpgradeStep testUpgradeStep;

QString defaultList(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *l : lines)
        out << QString::fromUtf8(l);
    return out.join(u'\n');
}

QString damagedMessage(const QString &path, const QString &problem)
{
    return QStringLiteral("Le fichier de données :\n%1\nest endommagé. Il n'a pas été modifié.\n\n"
                          "Restaurez une sauvegarde pour continuer.\n\n(%2)")
        .arg(QDir::toNativeSeparators(path), problem);
}

// Runs work on a connection of its own to the file, which is closed and removed afterwards.
// Returns why the file could not be opened (work then does not run), or nothing.
template<typename Work>
QString onOwnConnection(const QString &path, const QString &connectionName, const QString &options, Work work)
{
    QString openProblem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(Sqlite::driver()), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        if (db.open())
            work(db);
        else
            openProblem = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return openProblem;
}

// Reads every page; empty when all of them are sound.
QString pageProblem(QSqlQuery &check)
{
    QString problem;
    if (!check.exec(Sqlite::integrityCheck()))
        problem = check.lastError().text();
    else if (!check.next() || check.value(0).toString() != QStringLiteral("ok"))
        problem = check.value(0).toString();
    check.finish();
    return problem;
}

// The same on a connection of its own, for a reading in the background.
QString pageProblem(const QString &path, const QString &connectionName)
{
    QString problem;
    const QString openProblem = onOwnConnection(path, connectionName,
                                                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"),
                                                [&](const QSqlDatabase &db) {
                                                    QSqlQuery check(db);
                                                    problem = pageProblem(check);
                                                });
    return openProblem.isEmpty() ? problem : openProblem;
}

// The structure only: the table list reads back and the file is as long as the engine says.
QString structureProblem(QSqlQuery &check, const QString &path)
{
    QString problem;
    if (!check.exec(Sqlite::tableCount()) || !check.next())
        problem = check.lastError().text();
    check.finish();
    if (problem.isEmpty() && check.exec(QStringLiteral("PRAGMA page_count")) && check.next()) {
        const qint64 pages = check.value(0).toLongLong();
        check.finish();
        if (check.exec(QStringLiteral("PRAGMA page_size")) && check.next()
            && pages * check.value(0).toLongLong() > QFileInfo(path).size())
            problem = QStringLiteral("fichier tronqué");
    }
    check.finish();
    return problem;
}

} // namespace

Database::Database(const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock),
      m_connectionName(QStringLiteral("tavolix-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    close();
}

QString Database::filePath() const
{
    return m_folder + u'/' + fileName();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::open(const QString &folder, Check check)
{
    close();
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir dir(m_folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw DataError(QStringLiteral("Impossible de créer le dossier des données :\n%1")
                            .arg(QDir::toNativeSeparators(m_folder)));
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto lock = std::make_unique<QLockFile>(m_folder + u'/' + EngineFiles::lockFileName());
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        throw DataError(QStringLiteral("Tavolix est déjà ouvert sur les données du dossier :\n%1\n\n"
                                       "Fermez l'autre fenêtre de Tavolix avant d'en ouvrir une nouvelle.")
                            .arg(QDir::toNativeSeparators(m_folder)));
    QFile::setPermissions(m_folder + u'/' + EngineFiles::lockFileName(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString path = filePath();
    const bool isNew = !QFileInfo::exists(path) || QFileInfo(path).size() == 0;
    const int target = testTargetVersion > 0 ? testTargetVersion : Schema::Version;
    // Every check that can refuse the file reads it only; nothing is written before.
    const int current = isNew ? 0 : checkReadable(path, check);
    if (current > target)
        throw DataError(QStringLiteral("Le fichier de données :\n%1\na été écrit par une version plus récente "
                                       "de Tavolix. Il n'a pas été modifié.\n\n"
                                       "Installez cette version pour l'ouvrir.")
                            .arg(QDir::toNativeSeparators(path)));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(Sqlite::driver()), m_connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DataError(QStringLiteral("Impossible d'ouvrir le fichier de données :\n%1\n\n%2")
                                .arg(QDir::toNativeSeparators(path), why));
        }
    }
    m_lock = std::move(lock);
    try {
        if (!isNew) {
            // Writable? A write lock taken and given back changes nothing in the file.
            QSqlQuery probe(connection());
            if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE")) || !probe.exec(QStringLiteral("ROLLBACK")))
                throw DataError(QStringLiteral("Le fichier de données ne peut pas être modifié :\n%1\n\n%2")
                                    .arg(QDir::toNativeSeparators(path), probe.lastError().text()));
        }
        for (const QString &sql : Sqlite::durabilitySettings())
            exec(sql);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (current == 0)
            create();
        else if (current < target)
            upgrade(current, target);
    } catch (...) {
        close();
        throw;
    }
    m_pageProblem.clear();
    if (check == Check::StructureFirst && !isNew) {
        const QString name = m_connectionName + QStringLiteral("-pages");
        m_pageCheck = std::async(std::launch::async, [path, name] { return pageProblem(path, name); });
    }
}

QString Database::integrityProblem()
{
    if (m_pageCheck.valid())
        m_pageProblem = m_pageCheck.get();
    return m_pageProblem.isEmpty() ? QString() : damagedMessage(filePath(), m_pageProblem);
}

void Database::setUpgradeForTests(int targetVersion, UpgradeStep step)
{
    testTargetVersion = targetVersion;
    testUpgradeStep = std::move(step);
}

int Database::checkReadable(const QString &path, Check whole)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!Sqlite::looksLikeDatabase(path))
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix, "
                                       "ou il est illisible. Il n'a pas été modifié.\n\n"
                                       "Restaurez une sauvegarde pour continuer.").arg(shown));
    // A write cut short (power cut, crash) leaves a hot journal that only a writing
    // connection can roll back; the engine restores the last committed state first.
    if (QFileInfo(EngineFiles::rollbackJournalOf(path)).size() > 0) {
        // A file that cannot be opened here is refused by the check below.
        onOwnConnection(path, m_connectionName + QStringLiteral("-recover"), QString(), [](const QSqlDatabase &db) {
            QSqlQuery read(db);
            read.exec(Sqlite::tableCount());
            read.finish();
        });
    }
    // Open read-only for the check, so that a damaged file is left exactly as it is.
    QString problem;
    int version = 0;
    bool foreign = false;
    const QString openProblem = onOwnConnection(
        path, m_connectionName + QStringLiteral("-check"), QStringLiteral("QSQLITE_OPEN_READONLY"),
        [&](const QSqlDatabase &db) {
            QSqlQuery check(db);
            problem = whole == Check::Full ? pageProblem(check) : structureProblem(check, path);
            if (problem.isEmpty() && check.exec(Sqlite::userVersionRead()) && check.next())
                version = check.value(0).toInt();
            check.finish();
            // Version 0 is a data set never created: it must hold no table of another program.
            if (problem.isEmpty() && version == 0 && check.exec(Sqlite::tableCount()) && check.next())
                foreign = check.value(0).toInt() > 0;
            check.finish();
        });
    if (!openProblem.isEmpty())
        problem = openProblem;
    if (!problem.isEmpty())
        throw DataError(damagedMessage(path, problem));
    if (foreign)
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix. "
                                       "Il n'a pas été modifié.").arg(shown));
    return version;
}

void Database::close()
{
    if (m_pageCheck.valid())
        m_pageCheck.wait();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_lock.reset();
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw DataError(QStringLiteral("Erreur de la base de données : %1\n(%2)").arg(query.lastError().text(), sql));
    return query;
}

void Database::exec(QSqlQuery &query)
{
    if (!query.exec())
        throw DataError(QStringLiteral("Erreur de la base de données : %1").arg(query.lastError().text()));
}

void Database::exec(const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.exec(sql))
        throw DataError(QStringLiteral("Erreur de la base de données : %1\n(%2)").arg(query.lastError().text(), sql));
}

void Database::begin()
{
    if (!connection().transaction())
        throw DataError(QStringLiteral("Erreur de la base de données : %1").arg(connection().lastError().text()));
}

void Database::commit()
{
    if (!connection().commit()) {
        const QString why = connection().lastError().text();
        connection().rollback();
        throw DataError(QStringLiteral("Erreur de la base de données : %1").arg(why));
    }
}

void Database::rollback()
{
    connection().rollback();
}

void Database::notifyWritten(const QString &table, const QObject *writer)
{
    RowChange change;
    change.table = table;
    change.writer = writer;
    change.kind = RowChange::Kind::Wholesale;
    Q_EMIT rowChanged(change);
}

void Database::notifyChanged(const RowChange &change)
{
    Q_EMIT rowChanged(change);
}

void Database::create()
{
    transaction([this] {
        for (const QString &sql : Schema::createStatements())
            exec(sql);
        seed();
        exec(Sqlite::userVersionWrite(Schema::Version));
    });
}

void Database::upgrade(int fromVersion, int toVersion)
{
    // Each step takes the data set from version v to v + 1; all of them, or none, are kept.
    transaction([&] {
        for (int v = fromVersion; v < toVersion; ++v) {
            if (testUpgradeStep)
                testUpgradeStep(*this, v);
            // No older version of the program's own exists yet: its steps go here.
        }
        exec(Sqlite::userVersionWrite(toVersion));
    });
}

void Database::seed()
{
    QSqlQuery prat = prepare(QStringLiteral(
        "INSERT INTO PratBase (CABINET, NOM, PRENOM, ADRESSE, CP, VILLE, TEL1, TEL2, BANQUE, CODE, GUICHET, "
        "COMPTE, CLE, ADRESSEBANQ, CPBANQ, VILLEBANQ, SECRET) VALUES "
        "('Cabinet médical', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"));
    exec(prat);

    QSqlQuery list = prepare(QStringLiteral(
        "INSERT INTO ListBase (NUMLIST, PROF, VILLE, ACTE, LETTRES, EXAMENS, MASQUES, POLICE1, POLICE2, POLICE3, "
        "POLICE4) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    list.addBindValue(defaultList({"Agriculteur", "Artisan", "Cadre", "Commerçant", "Employé(e)", "Enseignant(e)",
                                   "Etudiant(e)", "Infirmier(e)", "Ouvrier(e)", "Retraité(e)", "Sans profession"}));
    list.addBindValue(defaultList({"75001 Paris", "69001 Lyon", "13001 Marseille", "31000 Toulouse",
                                   "33000 Bordeaux", "44000 Nantes", "59000 Lille", "67000 Strasbourg"}));
    list.addBindValue(defaultList({"G$30.00", "VG$30.00", "MD$10.00", "GL1$60.00", "GL2$60.00", "GL3$60.00",
                                   "APC$60.00"}));
    list.addBindValue(defaultList({"Compte rendu opératoire", "Compte rendu d'hospitalisation",
                                   "Courrier de spécialiste", "Certificat", "Divers"}));
    list.addBindValue(defaultList({"Biologie", "Radiographie", "Echographie", "Scanner", "IRM",
                                   "Electrocardiogramme", "Anatomopathologie"}));
    list.addBindValue(defaultList(
        {"Examen normal$Examen clinique normal. Auscultation cardio-pulmonaire normale. TA :   /   mmHg.",
         "Rhinopharyngite$Rhinopharyngite. Tympans normaux. Pas de signe de gravité.",
         "Angine$Angine érythémateuse. TDR : ",
         "Lombalgie$Lombalgie commune sans signe neurologique. Lasègue négatif."}));
    list.addBindValue(QStringLiteral("DejaVu Sans"));
    list.addBindValue(QStringLiteral("DejaVu Sans"));
    list.addBindValue(QStringLiteral("DejaVu Sans Mono"));
    list.addBindValue(QStringLiteral("€"));
    exec(list);

    // Positions for an A5 form: line numbers and left margins in characters.
    exec(QStringLiteral("INSERT INTO ImpBase (SD, SN, SM, SQ, SG, DD, DM, DQ, DG, DE, AD, AN, AM, AQ, AG, AE) "
                        "VALUES (8, 10, 14, 36, 6, 8, 12, 36, 2, 42, 7, 9, 14, 36, 2, 42)"));
}
