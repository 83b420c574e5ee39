#include "journal/fiche_livre.h"

#include "app/program.h"
#include "data/datamodule.h"
#include "widgets/comboitems.h"

TFicheLivre::TFicheLivre(Program &program, DataModule &dataModule) : m_program(program), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheLivre"));
    setWindowTitle(QStringLiteral("Livre Journal"));
    TableLivre = m_data.journal();
    DataSourceLivre = m_data.journalSource();
}

void TFicheLivre::setActCodes(const QStringList &codes)
{
    if (auto *box = findChild<QComboBox *>(QStringLiteral("ComboBoxLivreActe")))
        replaceComboItems(box, codes);
}
