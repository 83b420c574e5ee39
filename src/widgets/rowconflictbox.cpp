/*
 * Turns a refused post into a question when the cursor is still editing the conflicting row, and
 * into a plain warning otherwise. Keeping the typing marks the stored version to be replaced on
 * the next post; giving it up cancels the edit and offers the captured typing for copying.
 */
#include "rowconflictbox.h"

#include "data/cursor.h"
#include "data/rowconflict.h"
#include "messagebox.h"

void resolveRowConflict(QWidget *parent, const RowConflict &conflict)
{
    const QString caption = QStringLiteral("Tavolix");
    Cursor *cursor = conflict.cursor();
    // Without a cursor editing that very row there is nothing typed to keep or give up, so only
    // the conflict's message is shown.
    if (!cursor || !cursor->isEditing() || cursor->record().rowId() != conflict.typed().rowId()) {
        MessageBox::warning(parent, caption, conflict.message());
        return;
    }
    // Taken before the cursor reads the stored row again.
    const QString typing = conflict.typingText();
    const QString copyHint = QStringLiteral("Voici ce que vous aviez saisi : copiez ce dont vous avez besoin "
                                            "(Ctrl+C), puis collez-le dans le dossier.");
    if (conflict.kind() == RowConflict::Kind::Changed) {
        const bool seeOther = MessageBox::askChoice(
            parent, caption,
            conflict.message()
                + QStringLiteral("\n\nVoir l'autre version : le dossier est relu tel qu'il est enregistré, et votre "
                                 "saisie vous est proposée pour la copier.\n"
                                 "Continuer ma saisie : elle reste à l'écran ; en l'enregistrant, vous remplacerez "
                                 "l'autre version."),
            QStringLiteral("Voir l'autre version"), QStringLiteral("Continuer ma saisie"));
        if (!seeOther) {
            // The cursor stays in edit with the typing on screen; it is handed the stored version
            // so that its next post writes over it.
            cursor->replaceOnNextPost(conflict.stored());
            return;
        }
    } else {
        const bool copy = MessageBox::askChoice(
            parent, caption,
            conflict.message()
                + QStringLiteral("\n\nVotre saisie ne peut plus y être enregistrée.\n"
                                 "Copier ma saisie : elle vous est proposée pour la copier, puis le dossier quitte "
                                 "la liste.\n"
                                 "Continuer ma saisie : elle reste à l'écran jusqu'à ce que vous l'annuliez."),
            QStringLiteral("Copier ma saisie"), QStringLiteral("Continuer ma saisie"));
        // Scripted with no queued answer, askChoice returns false, so the edit is left as it is
        // and nothing is written.
        if (!copy)
            return;
    }
    cursor->cancel();
    // The copy box is skipped when nothing was typed; the edit is cancelled in either case.
    if (!typing.isEmpty())
        MessageBox::showCopyable(parent, caption, copyHint, typing);
}
