// The server on a real loopback socket: where it listens, a busy port, the
// clients it lists, the device list update, and a malformed client let go.
#include "sdk_server/sdk_requests.h"
#include "sdk_server/sdk_packet.h"
#include "sdk_server/sdk_server.h"
#include "tests/sdk_server/sdk_test_controllers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace q31::sdk_server {
namespace {

using testing::CRecordingHost;
using testing::TestController;

// Waits for the server's status to satisfy a condition.
class CStatusWatch {
public:
    void Changed()
    {
        // Notifying under the mutex means a waiter can never miss the signal between checking the
        // condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }
    bool WaitFor(CSdkServer& server, const std::function<bool(const SdkServerStatus&)>& condition)
    {
        std::unique_lock lock(m_mutex);
        // The condition is rechecked on every wakeup against a fresh Status. The result is false
        // if the condition does not hold within five seconds.
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return condition(server.Status()); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

Bytes U32(std::uint32_t value)
{
    CByteWriter writer;
    writer.U32(value);
    return writer.Take();
}

TEST(SdkServer, ListensOnLoopbackAndListsItsClientsByName)
{
    CRecordingHost host;
    CStatusWatch watch;
    // The callback runs whenever the server's status changes, which wakes any WaitFor.
    CSdkServer server(host, [&] { watch.Changed(); });
    server.SetControllers({{3, TestController(6)}});
    // Port 0 lets the system choose; Status reports the port actually bound.
    ASSERT_TRUE(server.Start(0));
    const SdkServerStatus status = server.Status();
    EXPECT_TRUE(status.listening);
    ASSERT_NE(status.port, 0);

    testing::CSdkTestClient client(status.port);
    // The three requests go out back to back. SetClientName gets no answer, so exactly two packets
    // come back, in request order.
    client.Send(EncodePacket(0, PacketId::RequestProtocolVersion, U32(4)));
    client.Send(EncodePacket(0, PacketId::SetClientName, {'f', 'x', 0}));
    client.Send(EncodePacket(0, PacketId::RequestControllerData, U32(4)));
    const auto version = client.Receive();
    ASSERT_TRUE(version);
    EXPECT_EQ(DecodeU32(version->body), 4u);
    const auto data = client.Receive();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->body, EncodeControllerData(TestController(6), 4));
    // The client list fills in asynchronously, hence the wait rather than a direct check.
    EXPECT_TRUE(watch.WaitFor(server, [](const SdkServerStatus& s) {
        return s.clients == std::vector<std::string>{"fx"};
    }));

    // A device plugged in: the client is told.
    server.SetControllers({{3, TestController(6)}, {4, TestController(4)}});
    const auto updated = client.Receive();
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->id, std::uint32_t(PacketId::DeviceListUpdated));
    EXPECT_TRUE(updated->body.empty());
}

TEST(SdkServer, ABusyPortIsReportedInOneLine)
{
    CRecordingHost host;
    CSdkServer first(host);
    ASSERT_TRUE(first.Start(0));
    CSdkServer second(host);
    // The second server binds the first one's port and must fail, with the reason in its status.
    EXPECT_FALSE(second.Start(first.Status().port));
    const SdkServerStatus status = second.Status();
    EXPECT_FALSE(status.listening);
    EXPECT_NE(status.problem.find("in use"), std::string::npos) << status.problem;
    EXPECT_EQ(status.problem.find('\n'), std::string::npos);
}

TEST(SdkServer, AMalformedClientIsLetGoAndWhatItTookGivenBack)
{
    CRecordingHost host;
    CStatusWatch watch;
    CSdkServer server(host, [&] { watch.Changed(); });
    server.SetControllers({{3, TestController(6)}});
    ASSERT_TRUE(server.Start(0));
    testing::CSdkTestClient bad(server.Status().port);
    testing::CSdkTestClient good(server.Status().port);
    // SetCustomMode makes the bad client own device 3, so its departure has something to give
    // back.
    bad.Send(EncodePacket(0, PacketId::SetCustomMode));
    ASSERT_TRUE(watch.WaitFor(server, [](const SdkServerStatus& s) { return s.clients.size() == 2; }));
    // A header with the wrong magic is malformed, so the server closes this connection.
    bad.Send({'X', 'X', 'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(bad.Receive()) << "closed by the server";
    ASSERT_TRUE(watch.WaitFor(server, [](const SdkServerStatus& s) { return s.clients.size() == 1; }));
    // The names show the device was taken into direct mode, shown its colours, and given back once
    // the bad client was dropped.
    EXPECT_EQ(host.Names(), (std::vector<std::string>{"direct", "colours", "give back"}));
    // The other client goes on.
    good.Send(EncodePacket(0, PacketId::RequestControllerCount));
    const auto count = good.Receive();
    ASSERT_TRUE(count);
    EXPECT_EQ(DecodeU32(count->body), 1u);

    // After Stop, the server lists no clients and is not listening.
    server.Stop();
    EXPECT_FALSE(server.Status().listening);
    EXPECT_TRUE(server.Status().clients.empty());
}

}  // namespace
}  // namespace q31::sdk_server
