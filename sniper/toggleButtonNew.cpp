/*
 * Each handler sets all four objects outright instead of flipping them, so the last one called
 * decides the state and a repeated click changes nothing. btn1 shows together with btnOff, and
 * btn2 with btnOn.
 */
#include "sniper/toggleButtonNew.h"

namespace game {

void toggleButtonNew::describe(ScriptType<toggleButtonNew>& t) {
    t.field("btn1", &toggleButtonNew::btn1)
        .field("btn2", &toggleButtonNew::btn2)
        .field("btnOn", &toggleButtonNew::btnOn)
        .field("btnOff", &toggleButtonNew::btnOff)
        .method("clickButton1", &toggleButtonNew::clickButton1)
        .method("clickButton2", &toggleButtonNew::clickButton2);
}

void toggleButtonNew::clickButton1() {
    btn1->setActive(true);
    btn2->setActive(false);
    btnOn->setActive(false);
    btnOff->setActive(true);
}

void toggleButtonNew::clickButton2() {
    btn1->setActive(false);
    btn2->setActive(true);
    btnOn->setActive(true);
    btnOff->setActive(false);
}

} // namespace game
