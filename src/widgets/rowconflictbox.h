#pragma once

class QWidget;
class RowConflict;

// A post refused because its row was changed or deleted on another workstation: the doctor
// chooses between seeing the other version (what he typed is then offered for copying) and
// going on with his typing, which his next post writes over the other version. Nothing typed
// is lost and nothing stored is overwritten before he has chosen.
// A delete refused so is only told: the cursor already shows what the table holds.
void resolveRowConflict(QWidget *parent, const RowConflict &conflict);
