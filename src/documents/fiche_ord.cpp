#include "documents/fiche_ord.h"

TFicheOrd::TFicheOrd(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheOrd"));
    setWindowTitle(QStringLiteral("Ordonnance"));
}
