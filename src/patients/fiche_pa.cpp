#include "patients/fiche_pa.h"

#include "app/program.h"
#include "data/cursor.h"
#include "data/datasource.h"

TFichePa::TFichePa(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FichePa"));
    setWindowTitle(QStringLiteral("Fiches Patients"));
    Database &db = program.database();
    auto table = [&](const char *name, const char *file) {
        auto *cursor = new Cursor(db, QString::fromLatin1(file), this);
        cursor->setObjectName(QString::fromLatin1(name));
        return cursor;
    };
    TablePa = table("TablePa", "PaBase");
    TablePa->setIndexName(QStringLiteral("INDNOM"));
    TableCon = table("TableCon", "ConBase");
    TableCour = table("TableCour", "CourBase");
    TableLabo = table("TableLabo", "LaboBase");
    TableCorresp = table("TableCorresp", "CorrespBase");
    TableCorresp->setIndexName(QStringLiteral("INDNOM"));
    for (Cursor *detail : {TableCon, TableCour, TableLabo}) {
        detail->setIndexName(QStringLiteral("INDNUMPATIENT"));
        detail->setMaster(TablePa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
    }
    DataSourcePa = new DataSource(TablePa, this);
    DataSourceCon = new DataSource(TableCon, this);
    DataSourceCour = new DataSource(TableCour, this);
    DataSourceLabo = new DataSource(TableLabo, this);
    DataSourceCorresp = new DataSource(TableCorresp, this);
    for (Cursor *cursor : {TablePa, TableCon, TableCour, TableLabo, TableCorresp})
        cursor->open();
}

TFichePa::~TFichePa() = default;

void TFichePa::FormActivate()
{
}
