#pragma once

#include "data/dataerror.h"
#include "data/rowconflict.h"
#include "messagebox.h"
#include "rowconflictbox.h"

#include <exception>
#include <utility>

// Runs a handler; an error it meets ends it there and is shown in French, as the default
// error box of the program does. Abort ends it silently. A write refused because another
// workstation changed the row meanwhile lets the doctor choose what becomes of his typing.
template<typename Handler>
void guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Abort &) {
    } catch (const RowConflict &conflict) {
        resolveRowConflict(parent, conflict);
    } catch (const DataError &e) {
        MessageBox::error(parent, QStringLiteral("Tavolix"), e.message(), e.details());
    } catch (const std::exception &e) {
        MessageBox::error(parent, QStringLiteral("Tavolix"), QString::fromLocal8Bit(e.what()));
    }
}
