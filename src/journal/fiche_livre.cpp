#include "journal/fiche_livre.h"

#include "app/program.h"
#include "data/datamodule.h"
#include "widgets/comboitems.h"

TFicheLivre::TFicheLivre(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheLivre"));
    setWindowTitle(QStringLiteral("Livre Journal"));
    TableLivre = program.data().journal();
    DataSourceLivre = program.data().journalSource();
}

void TFicheLivre::setActCodes(const QStringList &codes)
{
    if (auto *box = findChild<QComboBox *>(QStringLiteral("ComboBoxLivreActe")))
        replaceComboItems(box, codes);
}
