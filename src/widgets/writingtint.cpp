/*
 * Sets the frame's base colour to the writing tint after the line edit's own options, only while
 * tinted.
 */
#include "writingtint.h"

#include <QStyleOptionFrame>

void TintedLineEdit::initStyleOption(QStyleOptionFrame *option) const
{
    QLineEdit::initStyleOption(option);
    if (m_tinted)
        WritingTint::tint(option->palette);
}
