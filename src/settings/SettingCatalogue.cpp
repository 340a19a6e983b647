/*
 * Reads settings described by the SettingRows table from the registry store. Rows are found by key
 * name, or by their position, which a compile-time check ties to SettingId. ReadStoredSetting
 * turns a stored value into an int according to the row's type. It falls back to the row's default
 * when the row has no key or the store holds nothing of the expected kind.
 */
#include "settings/SettingCatalogue.h"

#include "settings/RegistryLocation.h"
#include "settings/RegistryStore.h"

namespace {

// Evaluated at compile time by the static_assert below.
constexpr bool RowsInIdOrder()
{
    for (std::size_t i = 0; i < SettingCount; ++i)
        if (static_cast<std::size_t>(SettingRows[i].Id) != i)
            return false;
    return true;
}
static_assert(RowsInIdOrder(), "Setting(id) finds a row by its place: keep the rows in SettingId order");

} // namespace

// A linear search; rows without a Key are skipped and the first matching row is returned.
const SettingRow* SettingWithKey(std::string_view key)
{
    for (const SettingRow& row : SettingRows)
        if (row.Key && key == row.Key)
            return &row;
    return nullptr;
}

// Accepts decimal text from 1 to MaxInt32 after trimming, so " 250 " gives 250 while "0", "-5" or
// "abc" all give 0.
int ThresholdMilliseconds(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value <= 0 || value > MaxInt32)
        return 0;
    return static_cast<int>(value);
}

QString ThresholdText(int milliseconds)
{
    return QString::number(milliseconds);
}

// Milliseconds rows are stored as text and all other rows as DWORDs; a value of any other kind
// reads as the row's default.
int ReadStoredSetting(const SettingRow& row)
{
    // An edit field holds at most this many characters; a longer stored text is cut as
    // the field cuts it.
    constexpr int EditFieldLength = 32767;
    // A row without a key is never stored and always reads as its default.
    if (!row.Key)
        return row.Default;
    const auto stored = RegistryStore::Read(
        QLatin1StringView(RegistryLocation::RegistryRoot) + RegistryLocation::KeyPath(), QLatin1String(row.Key));
    if (row.Type == SettingType::Milliseconds) {
        if (stored
            && (stored->Kind == RegistryValue::Type::String || stored->Kind == RegistryValue::Type::ExpandString))
            return ThresholdMilliseconds(stored->Text.left(EditFieldLength));
        return row.Default;
    }
    if (!stored || stored->Kind != RegistryValue::Type::Dword)
        return row.Default;
    switch (row.Type) {
    case SettingType::Flag:
        // Any nonzero DWORD reads as 1.
        return stored->Number != 0 ? 1 : 0;
    case SettingType::Position:
        // Only the low 16 bits count, read as signed, so 0x0000ffff gives -1 before row.Clamped is
        // applied.
        return row.Clamped(static_cast<std::int16_t>(static_cast<std::uint16_t>(stored->Number & 0xffff)));
    case SettingType::Choice:
    case SettingType::Integer:
    case SettingType::Milliseconds:
        break;
    }
    // The 32 bits are reinterpreted as signed, so 0xffffffff reads as -1.
    return static_cast<std::int32_t>(stored->Number);
}
