/*
 * Both accessors reach the field through the member pointer in kCheckBoxTable, indexed by the
 * enum's value.
 */
#include "app/check_boxes.h"

namespace fenwright::app {

bool CheckBoxes::isChecked(CheckBox box) const {
    return this->*kCheckBoxTable[static_cast<std::size_t>(box)].state;
}

void CheckBoxes::setChecked(CheckBox box, bool checked) {
    this->*kCheckBoxTable[static_cast<std::size_t>(box)].state = checked;
}

} // namespace fenwright::app
