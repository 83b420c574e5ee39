#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPalette>

// Fields being written show a light blue background; read-only ones the usual one. A page turns
// between the two at every edit and post, so the bound controls take the tint when they paint:
// turning costs a flag and a repaint, where a new palette would be passed down through Qt's
// events to the control, its children and their looks.
namespace WritingTint {

inline QColor colour()
{
    return QColor(176, 176, 255);
}

inline void tint(QPalette &palette)
{
    palette.setColor(QPalette::Base, colour());
}

} // namespace WritingTint

// A line edit that shows the writing tint when told to.
class TintedLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TintedLineEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

    void setTinted(bool on)
    {
        if (m_tinted == on)
            return;
        m_tinted = on;
        update();
    }
    bool isTinted() const { return m_tinted; }

protected:
    void initStyleOption(QStyleOptionFrame *option) const override;

private:
    bool m_tinted = false;
};
