// Fuzz target: bytes a client sends to the SDK server, in the chunks the first
// byte chooses, against two controllers. Every answer must be a whole packet
// within the bound, and the colours a host is given must fit the controller.
#include "sdk_server/sdk_session.h"
#include "tests/sdk_server/sdk_test_controllers.h"

#include <cstdint>

using namespace q31::sdk_server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    CControllerTable table;
    table.Replace({{1, testing::TestController(6)}, {2, testing::TestController(4)}});
    testing::CRecordingHost host;
    Bytes answers;
    {
        CSdkSession session(table, host, 1);
        for (std::size_t at = 1; at < size; at += chunk) {
            if (!session.Receive(data + at, std::min(chunk, size - at), answers))
                break;
        }
    }
    CPacketReader reader;
    reader.Feed(answers.data(), answers.size());
    Packet packet;
    CPacketReader::Status status;
    while ((status = reader.Next(packet)) == CPacketReader::Status::Complete) {
    }
    if (status == CPacketReader::Status::Malformed)
        __builtin_trap();
    for (const testing::HostCall& call : host.Calls())
        if (call.what == "colours" && call.colours.size() != (call.device == 1 ? 6u : 4u))
            __builtin_trap();
    return 0;
}
