#include "documents/fiche_clip.h"

TFicheClip::TFicheClip(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("FicheClip"));
    setWindowTitle(QStringLiteral("Edition des captures"));
}
