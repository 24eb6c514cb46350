// Kept apart from the parsing so that only this file needs the shell.
#include "app/SettingApply.h"
#include "app/Shell.h"

namespace runner {

void ApplySetting(const SettingChange& change, Shell* shell) {
    const SettingField* field = change.field;
    if (field == nullptr) {
        return;
    }
    switch (field->kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            shell->settings.*field->intMember = static_cast<int32>(change.number);
            break;
        case SettingKind::Float:
            *shell->FloatControlValue(*field) = static_cast<float>(change.number);
            break;
        case SettingKind::Point:
            (shell->settings.*field->pointMember)
                .Set(static_cast<float>(change.x), static_cast<float>(change.y));
            break;
    }
}

}  // namespace runner
