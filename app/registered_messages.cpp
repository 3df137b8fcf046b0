/*
 * Holds the numbers of the registered window messages. The SDK server's message and the hook and
 * game messages are registered during static initialisation; the instance message and the
 * GUID-named messages are registered later by the two functions here.
 */
#include "app/registered_messages.h"

#include "platform/registered_message.h"
#include "sdk_server/sdk_server_config.h"

// Zero until the registration functions run.
UINT g_msgInstance = 0;
UINT g_msgUpdateProgress = 0;
UINT g_msgLightOwner = 0;
UINT g_msgLightRequest = 0;
UINT g_msgDeviceQuery = 0;
UINT g_msgAudioRecorder = 0;

const UINT g_msgSdkServer = RegisterWindowMessage(q31::sdk_server::kSdkServerMessageName);

// A duplicated name is given the same number by RegisterWindowMessage.
const std::array<UINT, 24> g_hookAndGameMessages = [] {
    std::array<UINT, 24> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = RegisterWindowMessage(kHookAndGameMessageNames[i]);
    return numbers;
}();

void RegisterInstanceMessage()
{
    g_msgInstance = RegisterWindowMessage("Q-31");
}

void RegisterGuidMessages()
{
    // Pointer order must match the order of kGuidMessageNames.
    UINT* const globals[] = {&g_msgUpdateProgress, &g_msgLightOwner, &g_msgLightRequest, &g_msgDeviceQuery,
                             &g_msgAudioRecorder};
    for (std::size_t i = 0; i < kGuidMessageNames.size(); ++i)
        *globals[i] = RegisterWindowMessage(kGuidMessageNames[i]);
}
