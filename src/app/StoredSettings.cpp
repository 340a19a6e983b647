/*
 * Reads each stored setting row into a DocumentSettings plus the stored client size, and keeps
 * command-line overrides as an ordered list of setting and value pairs. The overriding reader
 * first reads everything stored, then writes each override over its field.
 */
#include "app/StoredSettings.h"

#include "app/ChartAreaSize.h"

std::optional<int> SettingOverrides::Of(SettingId id) const
{
    // A linear search; a setting never given yields nullopt.
    for (const auto& [setting, value] : Values)
        if (setting == id)
            return value;
    return std::nullopt;
}

void SettingOverrides::Set(SettingId id, int value)
{
    // Set(id, 24) then Set(id, 48) leaves one pair holding 48, kept in its first position.
    for (auto& [setting, given] : Values)
        if (setting == id) {
            given = value;
            return;
        }
    Values.emplace_back(id, value);
}

StoredSettings ReadStoredSettings()
{
    StoredSettings stored;
    DocumentSettings& s = stored.Document;
    ForEachSettingField(s, [&](SettingId id, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // The stored int is cast to the field's own type, such as bool or int.
        field = static_cast<Field>(ReadStoredSetting(Setting(id)));
    });
    stored.ClientSize = StoredClientSize(ReadStoredSetting(Setting(SettingId::FormClientWidth)),
        ReadStoredSetting(Setting(SettingId::FormClientHeight)));
    return stored;
}

StoredSettings ReadStoredSettings(const SettingOverrides& overrides)
{
    StoredSettings stored = ReadStoredSettings();
    // Applied after every stored field is read, so each given value wins.
    for (const auto& [id, value] : overrides.Values)
        SetDocumentSetting(stored.Document, id, value);
    return stored;
}
