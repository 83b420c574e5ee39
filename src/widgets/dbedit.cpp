#include "dbedit.h"

#include "data/dataerror.h"
#include "data/schema.h"
#include "fieldlink.h"

#include <QRegularExpressionValidator>

DBEdit::DBEdit(QWidget *parent) : TintedLineEdit(parent), FieldBound(this)
{
    m_link->onRefresh = [this] { showField(); };
    m_link->pendingText = [this] { return fieldText(); };
    m_link->watch(this);
    // Pasting or dropping from the menu or the mouse: the same rule as typing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_link->edit())
            m_link->setModified(true);
        else
            m_link->refresh();
    });
}

DBEdit::DBEdit(DataSource *source, const QString &field, QWidget *parent) : DBEdit(parent)
{
    bind(source, field);
}

namespace {

// What can be typed into a field of each kind: a number field with a width takes digits only
// (a postal code), other numbers their digits, sign and decimal separator.
QString typedPattern(const FieldDef &def)
{
    switch (def.type) {
    case FieldType::Number:
        return def.width > 0 ? QStringLiteral("[0-9]*") : QStringLiteral("-?[0-9]*([.,][0-9]*)?");
    case FieldType::Integer:
        return QStringLiteral("-?[0-9]*");
    default:
        return {};
    }
}

} // namespace

void DBEdit::showField()
{
    if (inputMask().isEmpty()) {
        const FieldDef *def = m_link->fieldDef();
        setMaxLength(def && def->width > 0 ? def->width : 32767);
        // A validator set by the window is left alone; the field's own follows the field.
        if (!validator() || validator() == m_kindValidator) {
            const QString pattern = def ? typedPattern(*def) : QString();
            if (pattern.isEmpty()) {
                setValidator(nullptr);
            } else {
                if (!m_kindValidator)
                    m_kindValidator = new QRegularExpressionValidator(this);
                m_kindValidator->setRegularExpression(QRegularExpression(pattern));
                setValidator(m_kindValidator);
            }
        }
    }
    setText(m_link->text());
    setCursorPosition(0);
}

DBMaskEdit::DBMaskEdit(QWidget *parent) : DBEdit(parent)
{
}

DBMaskEdit::DBMaskEdit(DataSource *source, const QString &field, const QString &oldMask, QWidget *parent)
    : DBEdit(parent)
{
    setEditMask(oldMask);
    bind(source, field);
}

void DBMaskEdit::setEditMask(const QString &oldMask)
{
    setEditMask(EditMask::fromOld(oldMask));
}

void DBMaskEdit::setEditMask(const EditMask &mask)
{
    m_mask = mask;
    setInputMask(m_mask.qtMask());
    showField();
}

QString DBMaskEdit::fieldText() const
{
    if (inputMask().isEmpty())
        return text();
    const QString shown = displayText();
    if (!m_mask.isBlank(shown) && (!m_mask.isComplete(shown) || !hasAcceptableInput()))
        throw DataError(QStringLiteral("Saisie incomplète ou incorrecte : '%1'. Complétez-la, ou appuyez sur Echap "
                                       "pour l'abandonner.")
                            .arg(m_mask.storedText(shown)));
    return m_mask.storedText(shown);
}

void DBMaskEdit::showField()
{
    // Spaces in the stored text are the mask's empty places.
    setText(m_link->text());
    setCursorPosition(0);
}
