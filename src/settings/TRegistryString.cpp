#include "settings/TRegistryString.h"

#include "settings/RegistryStore.h"

TRegistryString::TRegistryString(const QString& valueName, const QString& defaultValue)
    : TRegistryVariable(valueName)
    , Value(defaultValue)
{
    const auto stored = RegistryStore::Read(RootKey() + KeyPath(), ValueName());
    if (stored && (stored->Kind == RegistryValue::Type::String || stored->Kind == RegistryValue::Type::ExpandString)) {
        const qsizetype nul = stored->Text.indexOf(QChar(u'\0'));
        Value = nul < 0 ? stored->Text : stored->Text.left(nul);
    }
}

TRegistryString::~TRegistryString()
{
    try {
        Save();
    } catch (...) {
        // A setting that cannot be written is lost for this run, never a crash at exit.
    }
}

void TRegistryString::Save()
{
    RegistryStore::Write(RootKey() + KeyPath(), ValueName(), RegistryValue::String(Value));
}
