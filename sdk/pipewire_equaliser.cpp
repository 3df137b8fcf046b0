/*
 * PipewireEqualiser keeps one PipeWire connection running on its own thread loop, with all state
 * in Connection. Registry events record the nodes, bind the "default" metadata, and bind the node
 * named kEqualiserNodeName. When hosting, Reconsider loads a filter-chain module into this
 * process, aimed at the sink that chooseSink picks and using the stored controls. The equaliser
 * node's Props are subscribed, so the stored controls follow gains set by other clients, and its
 * properties give LiveSink. Public calls take the loop's lock, callbacks run on the loop thread,
 * and changed is called from there when the equaliser, its target, the module or the connection
 * state changes.
 */
#include "sdk/pipewire_equaliser.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/impl-module.h>
#include <pipewire/pipewire.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/utils/dict.h>

#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace q31::sdk {
namespace {

constexpr const char* kFilterChainModule = "libpipewire-module-filter-chain";
constexpr const char* kDefaultSinkKey = "default.audio.sink";
constexpr const char* kConfiguredSinkKey = "default.configured.audio.sink";
// A round trip to a local server takes well under a millisecond; this is for a stuck one.
constexpr int kRoundTripSeconds = 2;
// A filter chain that keeps ending before its sink shows is not loaded again
// until the headset's sink comes anew.
constexpr int kMostFailedLoads = 3;
// The stack buffer in which SetControls builds the Props pod holding each control's name and
// float.
constexpr std::size_t kPodBytes = 4096;

// The registry passes on only some of a node's properties: the object path is among them.
std::optional<int> CardOf(const spa_dict* props)
{
    // The object path is tried first, then the numeric keys in turn. A value must be all digits:
    // "2" gives 2, while "2a" is skipped.
    if (const char* path = spa_dict_lookup(props, PW_KEY_OBJECT_PATH)) {
        if (const auto card = CardOfObjectPath(path))
            return card;
    }
    for (const char* key : {"alsa.card", "api.alsa.pcm.card", "api.alsa.card"}) {
        const char* text = spa_dict_lookup(props, key);
        if (!text)
            continue;
        int card = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, card);
        if (error == std::errc() && stop == end)
            return card;
    }
    return std::nullopt;
}

std::string Text(const spa_dict* props, const char* key)
{
    // Null properties or a missing key give an empty string.
    const char* text = props ? spa_dict_lookup(props, key) : nullptr;
    return text ? text : std::string();
}

// The "name" of a metadata value such as {"name":"alsa_output.usb-..."}.
std::string NameInJson(const char* json)
{
    if (!json)
        return {};
    const std::string text(json);
    // Takes the text between the first two quotes after the colon that follows "name", with no
    // escape handling. For example, {"name":"alsa_output.x"} gives alsa_output.x. A missing key,
    // colon or closing quote gives an empty string.
    const auto key = text.find("\"name\"");
    const auto open = key == std::string::npos ? key : text.find('"', text.find(':', key));
    const auto close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    return text.substr(open + 1, close - open - 1);
}

void InitialisePipewireOnce()
{
    static std::once_flag once;
    // pw_init runs once per process however many connections are made.
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

struct PipewireEqualiser::Connection {
    SinkChooser chooseSink;
    std::function<void()> changed;

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    // A loop event: signalling it from any thread runs Reconsider later on the loop thread,
    // outside the callback that signalled it.
    spa_source* reconsider = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook moduleListener{};
    spa_hook metadataListener{};
    spa_hook equaliserListener{};

    // Everything below is touched only with the loop's lock held or on its thread.
    std::map<std::uint32_t, SoundNode> nodes;
    pw_node* equaliser = nullptr;
    // The registry id of the bound equaliser node, SPA_ID_INVALID while none is bound.
    // RemoveGlobal compares against it.
    std::uint32_t equaliserId = SPA_ID_INVALID;
    // From the node's own properties: the registry tells only some of them.
    std::optional<std::string> equaliserTarget;
    pw_metadata* metadata = nullptr;
    std::string defaultSink;
    pw_impl_module* module = nullptr;
    // The sink the loaded chain plays into. FollowDefaultSink compares the default sink to it.
    std::string moduleSink;
    // Set once by Host and never cleared. Only a hosting connection loads the chain, and only a
    // connection that is not hosting waits for a round trip in Apply.
    bool hosting = false;
    // Whether the chain's node has appeared since the last load. A module that ends without it
    // counts as a failed load.
    bool equaliserSeen = false;
    int failedLoads = 0;
    // The last values from Host, Apply or TakeGains. They become the filter-chain arguments at
    // each load.
    EqualiserControls controls;
    // The sequence number of the sync RoundTrip waits on, -1 when none is outstanding.
    int pendingSync = -1;
    // Set once when the server goes away and never cleared. It blocks loads, applies and round
    // trips and empties LiveSink.
    bool broken = false;

    ~Connection()
    {
        // The thread is stopped first so that no callback runs during teardown. The proxies, core,
        // context and loop then go in the reverse order of their creation.
        if (loop)
            pw_thread_loop_stop(loop);
        // The chain ends with the context, and nobody is to hear of it then.
        if (module)
            spa_hook_remove(&moduleListener);
        if (equaliser)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(equaliser));
        if (metadata)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(metadata));
        if (registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        if (core)
            pw_core_disconnect(core);
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
    }

    std::vector<SoundNode> SoundNodes() const
    {
        std::vector<SoundNode> sounds;
        // The copy is in id order, so chooseSink's first match is the lowest id.
        for (const auto& [id, node] : nodes)
            sounds.push_back(node);
        return sounds;
    }

    bool RoundTrip()
    {
        if (broken)
            return false;
        // Needs the loop's lock held: pw_thread_loop_timed_wait releases it while waiting, and the
        // core's done event clears pendingSync and signals. A timeout, or a break, returns false.
        pendingSync = pw_core_sync(core, PW_ID_CORE, 0);
        while (pendingSync != -1 && !broken) {
            if (pw_thread_loop_timed_wait(loop, kRoundTripSeconds) != 0)
                return false;
        }
        return !broken;
    }

    void Reconsider()
    {
        // At most one module is loaded at a time. After kMostFailedLoads failures, loading stops
        // until a new sink resets the count.
        if (!hosting || module || broken || failedLoads >= kMostFailedLoads)
            return;
        const auto sink = chooseSink(SoundNodes());
        // The chain is never aimed at its own node, for example when the chooser picks the
        // equaliser sink.
        if (!sink || *sink == kEqualiserNodeName)
            return;
        const std::string arguments = FilterChainArguments(*sink, controls);
        // The module is loaded into this process's context, so the chain lasts only as long as
        // this connection.
        module = pw_context_load_module(context, kFilterChainModule, arguments.c_str(), nullptr);
        if (!module) {
            ++failedLoads;
            return;
        }
        moduleSink = *sink;
        equaliserSeen = false;
        // One event table is shared by every connection; this connection is passed as the data.
        static const pw_impl_module_events kModuleEvents = [] {
            pw_impl_module_events events{};
            events.version = PW_VERSION_IMPL_MODULE_EVENTS;
            events.destroy = [](void* data) { static_cast<Connection*>(data)->ModuleEnded(); };
            return events;
        }();
        pw_impl_module_add_listener(module, &moduleListener, &kModuleEvents, this);
    }

    // The filter chain ends itself when its sink goes away.
    void ModuleEnded()
    {
        spa_hook_remove(&moduleListener);
        module = nullptr;
        moduleSink.clear();
        // An end before the node appeared counts as a failure. Three such ends in a row stop
        // reloads until AddGlobal sees a new sink.
        if (!equaliserSeen)
            ++failedLoads;
        // The sink may have come back before the chain noticed it had gone.
        pw_loop_signal_event(pw_thread_loop_get_loop(loop), reconsider);
        changed();
    }

    // What played through the headset's sink plays through the equaliser.
    void FollowDefaultSink()
    {
        // Acts only when the metadata, the module and the equaliser node are all present and the
        // default sink is the chain's own. It is called both on metadata changes and when the
        // equaliser appears, so whichever comes last makes the switch. For example, a default of
        // moduleSink becomes a configured default of kEqualiserNodeName.
        if (!metadata || !module || equaliserId == SPA_ID_INVALID || defaultSink != moduleSink)
            return;
        const std::string value = std::string("{ \"name\": \"") + kEqualiserNodeName + "\" }";
        pw_metadata_set_property(metadata, PW_ID_CORE, kConfiguredSinkKey, "Spa:String:JSON", value.c_str());
    }

    void AddGlobal(std::uint32_t id, const char* type, const spa_dict* props)
    {
        // Only the first metadata object named "default" is bound.
        if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0 && !metadata &&
            Text(props, PW_KEY_METADATA_NAME) == "default") {
            BindMetadata(id);
            return;
        }
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props)
            return;
        const SoundNode node{Text(props, PW_KEY_NODE_NAME), Text(props, PW_KEY_MEDIA_CLASS), CardOf(props)};
        // Nodes are keyed by registry id, and an id announced again replaces its entry.
        nodes[id] = node;
        // Only the first node of that name is bound, and its arrival clears the failure count.
        if (node.name == kEqualiserNodeName && !equaliser) {
            BindEqualiser(id);
            equaliserSeen = true;
            failedLoads = 0;
            FollowDefaultSink();
            changed();
        } else if (node.mediaClass == "Audio/Sink") {
            failedLoads = 0;
            pw_loop_signal_event(pw_thread_loop_get_loop(loop), reconsider);
        }
    }

    void RemoveGlobal(std::uint32_t id)
    {
        nodes.erase(id);
        // Removing another node, even the chain's target, leaves the module to end itself.
        if (id != equaliserId)
            return;
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(equaliser));
        equaliser = nullptr;
        equaliserId = SPA_ID_INVALID;
        equaliserTarget.reset();
        changed();
    }

    void BindEqualiser(std::uint32_t id)
    {
        equaliser = static_cast<pw_node*>(pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
        if (!equaliser)
            return;
        equaliserId = id;
        static const pw_node_events kNodeEvents = [] {
            pw_node_events events{};
            events.version = PW_VERSION_NODE_EVENTS;
            events.info = [](void* data, const pw_node_info* info) {
                auto* self = static_cast<Connection*>(data);
                // Infos whose properties did not change are ignored.
                if (!info->props || !(info->change_mask & PW_NODE_CHANGE_MASK_PROPS))
                    return;
                // Told only when it differs: the info comes again with every change of the gains.
                const std::string target = Text(info->props, kEqualiserTargetKey);
                if (self->equaliserTarget == target)
                    return;
                self->equaliserTarget = target;
                self->changed();
            };
            events.param = [](void* data, int, std::uint32_t id, std::uint32_t, std::uint32_t, const spa_pod* param) {
                // Only Props parameters carry the gains.
                if (id == SPA_PARAM_Props)
                    static_cast<Connection*>(data)->TakeGains(param);
            };
            return events;
        }();
        pw_node_add_listener(equaliser, &equaliserListener, &kNodeEvents, this);
        // Other clients change the gains too; a reload must start from what was last heard.
        std::uint32_t props = SPA_PARAM_Props;
        // The subscription makes the server send the Props now and again after every change, and
        // each arrives in TakeGains.
        pw_node_subscribe_params(equaliser, &props, 1);
    }

    void TakeGains(const spa_pod* param)
    {
        // Reads the params struct as alternating names and values. Only names ending ":Gain" with
        // float values are kept; other pairs are skipped but still consumed. A non-string where a
        // name belongs aborts, and a result without exactly kEqualiserBands + 1 gains leaves
        // controls unchanged.
        const spa_pod_prop* list = param ? spa_pod_find_prop(param, nullptr, SPA_PROP_params) : nullptr;
        if (!list || !spa_pod_is_struct(&list->value))
            return;
        EqualiserControls gains;
        const char* name = nullptr;
        const void* body = SPA_POD_CONTENTS(spa_pod_struct, &list->value);
        const std::uint32_t size = SPA_POD_BODY_SIZE(&list->value);
        for (auto* item = static_cast<const spa_pod*>(body); spa_pod_is_inside(body, size, item);
             item = static_cast<const spa_pod*>(spa_pod_next(item))) {
            if (!name) {
                if (spa_pod_get_string(item, &name) < 0)
                    return;
                continue;
            }
            float value = 0;
            if (std::string_view(name).ends_with(":Gain") && spa_pod_get_float(item, &value) >= 0)
                gains.emplace_back(name, value);
            name = nullptr;
        }
        if (gains.size() == kEqualiserBands + 1)
            controls = gains;
    }

    void BindMetadata(std::uint32_t id)
    {
        metadata = static_cast<pw_metadata*>(
            pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
        if (!metadata)
            return;
        static const pw_metadata_events kMetadataEvents = [] {
            pw_metadata_events events{};
            events.version = PW_VERSION_METADATA_EVENTS;
            events.property = [](void* data, std::uint32_t subject, const char* key, const char*,
                                 const char* value) {
                auto* self = static_cast<Connection*>(data);
                // Only the core-subject default-sink key counts. A removed value gives an empty
                // name.
                if (subject == PW_ID_CORE && key && std::strcmp(key, kDefaultSinkKey) == 0) {
                    self->defaultSink = NameInJson(value);
                    self->FollowDefaultSink();
                }
                // Returns 0 for every property, whichever key it is.
                return 0;
            };
            return events;
        }();
        pw_metadata_add_listener(metadata, &metadataListener, &kMetadataEvents, this);
    }

    bool SetControls(const EqualiserControls& values)
    {
        // Builds a Props object whose params property is a struct of name and float pairs, the
        // same shape TakeGains reads back.
        std::array<std::uint8_t, kPodBytes> buffer{};
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        spa_pod_frame object{};
        spa_pod_frame list{};
        spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
        // Only the list of names and values reaches a filter chain's controls.
        spa_pod_builder_prop(&builder, SPA_PROP_params, 0);
        spa_pod_builder_push_struct(&builder, &list);
        for (const auto& [name, value] : values) {
            spa_pod_builder_string(&builder, name.c_str());
            spa_pod_builder_float(&builder, value);
        }
        spa_pod_builder_pop(&builder, &list);
        const auto* pod = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object));
        // A return of 0 or more means the request was queued, not that the server has applied it.
        // The caller must have checked that the equaliser is bound.
        return pod && pw_node_set_param(equaliser, SPA_PARAM_Props, 0, pod) >= 0;
    }
};

namespace {

const pw_core_events& CoreEvents()
{
    static const pw_core_events events = [] {
        pw_core_events core{};
        core.version = PW_VERSION_CORE_EVENTS;
        core.done = [](void* data, std::uint32_t id, int seq) {
            auto* self = static_cast<PipewireEqualiser::Connection*>(data);
            // Only the sync that RoundTrip waits on is answered; other done events are ignored.
            if (id == PW_ID_CORE && seq == self->pendingSync) {
                self->pendingSync = -1;
                pw_thread_loop_signal(self->loop, false);
            }
        };
        core.error = [](void* data, std::uint32_t id, int, int res, const char*) {
            auto* self = static_cast<PipewireEqualiser::Connection*>(data);
            // The server went away: nothing more can be set until the program starts anew.
            if (id == PW_ID_CORE && res == -EPIPE && !self->broken) {
                self->broken = true;
                pw_thread_loop_signal(self->loop, false);
                self->changed();
            }
        };
        return core;
    }();
    return events;
}

const pw_registry_events& RegistryEvents()
{
    static const pw_registry_events events = [] {
        pw_registry_events registry{};
        registry.version = PW_VERSION_REGISTRY_EVENTS;
        registry.global = [](void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                             const spa_dict* props) {
            static_cast<PipewireEqualiser::Connection*>(data)->AddGlobal(id, type, props);
        };
        registry.global_remove = [](void* data, std::uint32_t id) {
            static_cast<PipewireEqualiser::Connection*>(data)->RemoveGlobal(id);
        };
        return registry;
    }();
    return events;
}

}  // namespace

// Any failure returns nullptr, and the partly built Connection's destructor undoes what was made.
std::unique_ptr<PipewireEqualiser> PipewireEqualiser::Connect(SinkChooser chooseSink, std::function<void()> changed)
{
    InitialisePipewireOnce();
    auto connection = std::make_unique<Connection>();
    connection->chooseSink = std::move(chooseSink);
    connection->changed = std::move(changed);
    connection->loop = pw_thread_loop_new("q31-equaliser", nullptr);
    if (!connection->loop)
        return nullptr;
    pw_loop* loop = pw_thread_loop_get_loop(connection->loop);
    connection->context = pw_context_new(loop, nullptr, 0);
    if (!connection->context)
        return nullptr;
    connection->core = pw_context_connect(connection->context, nullptr, 0);
    if (!connection->core)
        return nullptr;
    Connection* self = connection.get();
    // Created before the loop starts, so AddGlobal can signal it from the first registry event.
    connection->reconsider = pw_loop_add_event(
        loop, [](void* data, std::uint64_t) { static_cast<Connection*>(data)->Reconsider(); }, self);
    pw_core_add_listener(connection->core, &connection->coreListener, &CoreEvents(), self);
    connection->registry = pw_core_get_registry(connection->core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(connection->registry, &connection->registryListener, &RegistryEvents(), self);
    if (pw_thread_loop_start(connection->loop) != 0)
        return nullptr;
    pw_thread_loop_lock(connection->loop);
    // The nodes that exist now, and the equaliser's own properties, are known before anyone asks.
    const bool answered = connection->RoundTrip() && connection->RoundTrip();
    pw_thread_loop_unlock(connection->loop);
    // A server that does not answer in time, or that goes away, gives no equaliser.
    if (!answered)
        return nullptr;
    return std::unique_ptr<PipewireEqualiser>(new PipewireEqualiser(std::move(connection)));
}

PipewireEqualiser::PipewireEqualiser(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}

PipewireEqualiser::~PipewireEqualiser() = default;

void PipewireEqualiser::Host(const EqualiserControls& controls)
{
    pw_thread_loop_lock(m_connection->loop);
    // The controls are stored before Reconsider is scheduled, so the chain loads with them once
    // the loop thread runs it.
    m_connection->hosting = true;
    m_connection->controls = controls;
    pw_loop_signal_event(pw_thread_loop_get_loop(m_connection->loop), m_connection->reconsider);
    pw_thread_loop_unlock(m_connection->loop);
}

bool PipewireEqualiser::Apply(const EqualiserControls& controls)
{
    Connection& connection = *m_connection;
    pw_thread_loop_lock(connection.loop);
    // The controls are kept even when they cannot be applied now, so a later load starts from
    // them.
    connection.controls = controls;
    bool applied = connection.equaliser && !connection.broken && connection.SetControls(controls);
    // A client that is not the host may end right after: the change must have reached the server.
    if (applied && !connection.hosting)
        applied = connection.RoundTrip();
    pw_thread_loop_unlock(connection.loop);
    return applied;
}

std::optional<std::string> PipewireEqualiser::LiveSink()
{
    Connection& connection = *m_connection;
    pw_thread_loop_lock(connection.loop);
    // Empty while no equaliser node is bound, since RemoveGlobal resets the target, and always
    // empty once the connection is broken.
    const std::optional<std::string> sink = connection.broken ? std::nullopt : connection.equaliserTarget;
    pw_thread_loop_unlock(connection.loop);
    return sink;
}

}  // namespace q31::sdk
