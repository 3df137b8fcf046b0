// The headset's mixer followed on its own thread: changes made elsewhere are
// taken in and told, a card that goes is closed and one that comes back is
// opened again. The mixer and the card events are fakes driven through pipes.
#include "sdk/headset_chip.h"
#include "sdk/mixer_elements.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <unistd.h>

namespace q31::sdk {
namespace {

constexpr OsConfDevice kCapture = {2, 2, 0, 1};

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(m_ends), 0); }
    ~Pipe()
    {
        close(m_ends[0]);
        close(m_ends[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int ReadEnd() const { return m_ends[0]; }
    void Put(char what) { ASSERT_EQ(write(m_ends[1], &what, 1), 1); }
    char Take()
    {
        char what = 0;
        return read(m_ends[0], &what, 1) == 1 ? what : 0;
    }

private:
    int m_ends[2] = {-1, -1};
};

// What the sound card holds, shared by every mixer opened on it.
struct FakeCard {
    Pipe events;
    std::atomic<double> level{0.5};
    std::atomic<bool> present{true};
    std::atomic<int> opened{0};
};

// 'c': a value changed elsewhere; 'g': the card went away.
class PipeMixer final : public SoundMixer {
public:
    explicit PipeMixer(FakeCard& card) : m_card(card) {}
    std::optional<double> Level(MixerPath) const override { return m_level; }
    bool SetLevel(MixerPath, double level) override
    {
        m_level = level;
        return true;
    }
    std::optional<bool> IsOn(MixerPath) const override { return true; }
    bool SetOn(MixerPath, bool) override { return true; }
    std::optional<double> Decibels(MixerPath) const override { return std::nullopt; }
    std::optional<DecibelRange> Range(MixerPath) const override { return std::nullopt; }
    std::vector<pollfd> Descriptors() const override { return {{m_card.events.ReadEnd(), POLLIN, 0}}; }
    MixerEvents TakeEvents(std::vector<pollfd>&) override
    {
        const char what = m_card.events.Take();
        if (what == 'g')
            return MixerEvents::Gone;
        // Like alsa-lib, the values read change only once the events are taken.
        m_level = m_card.level;
        return MixerEvents::Changed;
    }

private:
    FakeCard& m_card;
    double m_level = m_card.level;
};

class PipeCardEvents final : public CardEvents {
public:
    explicit PipeCardEvents(Pipe& pipe) : m_pipe(pipe) {}
    int Descriptor() const override { return m_pipe.ReadEnd(); }
    bool TakeEvents() override { return m_pipe.Take() != 0; }

private:
    Pipe& m_pipe;
};

class MixerWatchTest : public ::testing::Test {
protected:
    MixerWatchTest()
        : chip(
              [this]() -> std::unique_ptr<SoundMixer> {
                  ++card.opened;
                  return card.present ? std::make_unique<PipeMixer>(card) : nullptr;
              },
              "", std::make_unique<PipeCardEvents>(udev), [this] { Tell(); })
    {
        chip.CreateDeviceList();
    }

    void Tell()
    {
        const std::lock_guard guard(lock);
        ++told;
        toldChanged.notify_all();
    }

    // Waits for the watch's notice, not for time to pass; the deadline only ends a stuck test.
    bool WaitForNotice(int count)
    {
        std::unique_lock guard(lock);
        return toldChanged.wait_for(guard, std::chrono::seconds(5), [&] { return told >= count; });
    }

    std::optional<std::string> MicLevel() { return chip.Read({kCapture, "VolumeScalarControl", {}, std::nullopt}); }

    FakeCard card;
    Pipe udev;
    std::mutex lock;
    std::condition_variable toldChanged;
    int told = 0;
    HeadsetChip chip;
};

TEST_F(MixerWatchTest, ALevelChangedElsewhereIsToldAndReadsBackChanged)
{
    EXPECT_EQ(MicLevel(), "0.5");
    card.level = 0.75;
    EXPECT_EQ(MicLevel(), "0.5") << "nothing announced yet";
    card.events.Put('c');
    ASSERT_TRUE(WaitForNotice(1));
    EXPECT_EQ(MicLevel(), "0.75");
}

TEST_F(MixerWatchTest, ACardThatGoesIsClosedAndOneThatComesBackIsOpenedAgain)
{
    ASSERT_EQ(card.opened, 1);
    card.present = false;
    card.events.Put('g');
    ASSERT_TRUE(WaitForNotice(1));
    EXPECT_EQ(chip.DeviceCount(kOsConfCapture), 0);
    EXPECT_EQ(MicLevel(), std::nullopt);
    EXPECT_FALSE(chip.Write({kCapture, "VolumeScalarControl", 0.5f, std::nullopt}));

    card.present = true;
    card.level = 0.25;
    udev.Put('a');
    ASSERT_TRUE(WaitForNotice(2));
    EXPECT_EQ(card.opened, 2);
    EXPECT_EQ(chip.DeviceCount(kOsConfCapture), 1);
    EXPECT_EQ(MicLevel(), "0.25");
    EXPECT_TRUE(chip.Write({kCapture, "VolumeScalarControl", 0.5f, std::nullopt}));

    // The new mixer is watched as the first one was.
    card.level = 0.875;
    card.events.Put('c');
    ASSERT_TRUE(WaitForNotice(3));
    EXPECT_EQ(MicLevel(), "0.875");
}

TEST(MixerElements, TheMicrophoneAndSideToneAreChosenByWhatTheyOfferNotByName)
{
    // A usual USB headset: the output volume, and one control for the microphone and its side-tone.
    const std::vector<MixerElement> usual = {
        {"PCM", false, false, true, true},
        {"Headset Mic", true, true, true, true},
    };
    MixerChoice choice = ChooseMixerElements(usual);
    EXPECT_EQ(choice.microphone, 1u);
    EXPECT_EQ(choice.sideTone, 1u);

    // Apart: a capture-only microphone and a side-tone control; the speaker is never the side-tone.
    const std::vector<MixerElement> apart = {
        {"Speaker", false, false, true, true},
        {"Capture", true, true, false, false},
        {"Sidetone", false, false, true, true},
    };
    choice = ChooseMixerElements(apart);
    EXPECT_EQ(choice.microphone, 1u);
    EXPECT_EQ(choice.sideTone, 2u);

    // A volume without a switch is not enough, and a card without either has nothing.
    choice = ChooseMixerElements({{"Mic", true, false, false, false}, {"PCM", false, false, true, true}});
    EXPECT_EQ(choice.microphone, std::nullopt);
    EXPECT_EQ(choice.sideTone, std::nullopt);
}

}  // namespace
}  // namespace q31::sdk
