#include "acts/fiche_acte.h"

#include "widgets/comboitems.h"

TFicheActe::TFicheActe(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheActe"));
    setWindowTitle(QStringLiteral("Actes"));
}

void TFicheActe::setActCodes(const QStringList &codes)
{
    // The dialog's five code lists, the ones it has.
    for (int i = 1; i <= 5; ++i)
        if (auto *box = findChild<QComboBox *>(QStringLiteral("ComboBoxActeCode%1").arg(i)))
            replaceComboItems(box, codes);
}
