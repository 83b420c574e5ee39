#include "journal/fiche_livre.h"

#include "app/program.h"
#include "data/cursor.h"
#include "data/datasource.h"

TFicheLivre::TFicheLivre(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheLivre"));
    setWindowTitle(QStringLiteral("Livre Journal"));
    TableLivre = new Cursor(program.database(), QStringLiteral("LivreBase"), this);
    TableLivre->setObjectName(QStringLiteral("TableLivre"));
    TableLivre->setIndexName(QStringLiteral("INDDAT"));
    DataSourceLivre = new DataSource(TableLivre, this);
    TableLivre->open();
}
