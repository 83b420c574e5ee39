#pragma once

#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbmemo.h"
#include "widgets/writingtint.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QWidget>

#include <optional>
#include <vector>

// The look of the fields a page turns between reading and writing: fields being written are
// tinted, read-only ones have the usual background. The bound controls paint the tint
// themselves; other controls get a tinted palette, made once each, and a control already in the
// look asked for is left alone (a new palette is passed down to the control, its children and
// their events).
class ModeLooks
{
public:
    void apply(QWidget *control, bool writing)
    {
        if (auto *edit = qobject_cast<TintedLineEdit *>(control))
            return edit->setTinted(writing);
        if (auto *box = qobject_cast<DBComboBox *>(control))
            return box->setTinted(writing);
        if (auto *box = qobject_cast<DBCheckBox *>(control))
            return box->setTinted(writing);
        if (auto *memo = qobject_cast<DBMemo *>(control))
            return memo->setTinted(writing);
        Look &look = lookOf(control);
        if (look.writing.has_value() && *look.writing == writing)
            return;
        look.writing = writing;
        if (writing) {
            if (!look.tinted.has_value()) {
                QPalette tinted = look.painted->palette();
                WritingTint::tint(tinted);
                look.tinted = tinted;
            }
            look.painted->setPalette(*look.tinted);
        } else {
            // Back to the palette the control inherits: nothing to merge.
            look.painted->setPalette(QPalette());
        }
    }

private:
    struct Look
    {
        QWidget *control = nullptr;
        QWidget *painted = nullptr;
        std::optional<bool> writing;
        std::optional<QPalette> tinted;
    };

    Look &lookOf(QWidget *control)
    {
        for (Look &look : m_looks)
            if (look.control == control)
                return look;
        // A memo shows its base colour in its viewport: tinting only that spares Qt passing the
        // palette down to its scroll bars.
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        m_looks.push_back({control, area ? area->viewport() : control, std::nullopt, std::nullopt});
        return m_looks.back();
    }

    std::vector<Look> m_looks; // a page's few fields: found by a short walk
};
