#include "acts/fiche_acte.h"

TFicheActe::TFicheActe(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheActe"));
    setWindowTitle(QStringLiteral("Actes"));
}
