#include "profiles/profile_fit.h"

namespace q31 {
namespace {

const char* const kDevice = "Device";
const char* const kKeyList = "KeyList";
const char* const kDefaultCode = "DefaultAssignment";

// The device section a profile reads (device index 0); null when there is none.
const Json::Value& SectionOf(const Json::Value& document)
{
    static const Json::Value kNone;
    if (!document.isObject())
        return kNone;
    const Json::Value& devices = document[kDevice];
    return devices.isArray() && !devices.empty() && devices[0u].isObject() ? devices[0u] : kNone;
}

}  // namespace

std::optional<QString> ProfileMisfit(const Json::Value& document, const Json::Value& defaultDocument)
{
    const Json::Value& section = SectionOf(document);
    const Json::Value& shipped = SectionOf(defaultDocument);
    // Without a device section a document reads as the defaults, which leaves a device with keys none.
    if (!section.isObject()) {
        const bool broken = document.isObject() && document.isMember(kDevice);
        return broken || shipped.isMember(kKeyList) ? std::optional(QString::fromLatin1(kDevice)) : std::nullopt;
    }
    for (const std::string& name : section.getMemberNames()) {
        if (!shipped.isMember(name))
            return QString::fromStdString(name);
    }
    const Json::Value& keys = section[kKeyList];
    const Json::Value& shippedKeys = shipped[kKeyList];
    // A device with keys needs one entry per key: another device's lighting alone would leave them unset.
    if (keys.isNull() && shippedKeys.isNull())
        return std::nullopt;
    if (!keys.isArray() || keys.size() != shippedKeys.size())
        return QStringLiteral("%1 %2/%3")
            .arg(QString::fromLatin1(kKeyList))
            .arg(keys.isArray() ? keys.size() : 0)
            .arg(shippedKeys.size());
    return std::nullopt;
}

Json::Value WithShippedKeyDefaults(Json::Value document, const Json::Value& defaultDocument)
{
    const Json::Value& shippedKeys = SectionOf(defaultDocument)[kKeyList];
    if (!SectionOf(document).isObject())
        return document;
    Json::Value& keys = document[kDevice][0u][kKeyList];
    if (!keys.isArray() || !shippedKeys.isArray())
        return document;
    for (Json::ArrayIndex i = 0; i < keys.size() && i < shippedKeys.size(); ++i) {
        if (keys[i].isObject() && shippedKeys[i].isObject())
            keys[i][kDefaultCode] = shippedKeys[i][kDefaultCode];
    }
    return document;
}

}  // namespace q31
