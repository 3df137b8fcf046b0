#pragma once
// Whether an imported profile document fits the device whose profile it is to
// become, judged by its structure against the kind's shipped default document:
// its device section holds only sections that document has, and, where that
// document has a key list, a key list as long.
#include <QString>
#include <json/value.h>

#include <optional>

namespace q31 {

// Empty when it fits; else what does not fit, for one line to the user
// ("DPIStages", "KeyList 126/11").
std::optional<QString> ProfileMisfit(const Json::Value& document, const Json::Value& defaultDocument);

// The document with every key's default code taken from the shipped default:
// a restored default never comes from an imported file.
Json::Value WithShippedKeyDefaults(Json::Value document, const Json::Value& defaultDocument);

}  // namespace q31
