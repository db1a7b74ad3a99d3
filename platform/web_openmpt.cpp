// libopenmpt's C functions that the MOD kit calls (platform/mod_player.h lists them), for the
// WebAssembly build: the library is the one npm's chiptune3 ships, a WebAssembly module of its
// own with its own memory, which the page or the node script loads beside the machine and
// hands over as Module.openmpt (web/openmpt.mjs). Each function here is one synchronous call
// into it; the module's bytes and the rendered samples are copied between the two memories.
//
// What the kit does not use is not carried over: the interactive interface has its channel
// volume functions only (the others are null), a log function other than the silent one logs
// as the library's default does, initial ctls and error messages are refused and never given.
// The handles are addresses in the library's memory, never read on this side.
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// NOLINTBEGIN: the bodies are JavaScript, run in the machine's module (Module, HEAPU8, HEAP16)
EM_JS(int, orv_openmpt_create,
      (const void* bytes, size_t size, int silent, size_t interfaceSize, size_t setOffset,
       size_t getOffset),
      {
          if (!Module.openmpt)
              throw new Error("the MOD kit's libopenmpt was not loaded (web/openmpt.mjs)");
          return Module.openmpt.create(HEAPU8.subarray(bytes, bytes + size), silent, interfaceSize,
                                       setOffset, getOffset);
      });
EM_JS(int, orv_openmpt_last_error, (), { return Module.openmpt.lastError; });
EM_JS(int, orv_openmpt_has_interactive, (int ext), { return Module.openmpt.hasInteractive(ext); });
EM_JS(void, orv_openmpt_destroy, (int ext), { Module.openmpt.destroy(ext); });
EM_JS(int, orv_openmpt_module, (int ext), { return Module.openmpt.module(ext); });
EM_JS(int, orv_openmpt_set_channel_volume, (int ext, int32_t channel, double volume),
      { return Module.openmpt.setChannelVolume(ext, channel, volume); });
EM_JS(double, orv_openmpt_get_channel_volume, (int ext, int32_t channel),
      { return Module.openmpt.getChannelVolume(ext, channel); });
EM_JS(int, orv_openmpt_set_render_param, (int mod, int param, int32_t value),
      { return Module.openmpt.setRenderParam(mod, param, value); });
EM_JS(int, orv_openmpt_ctl_set_boolean, (int mod, const char* ctl, int value),
      { return Module.openmpt.ctlSetBoolean(mod, UTF8ToString(ctl), value); });
EM_JS(int, orv_openmpt_ctl_set_integer, (int mod, const char* ctl, int32_t value),
      { return Module.openmpt.ctlSetInteger(mod, UTF8ToString(ctl), value); });
EM_JS(int, orv_openmpt_set_repeat_count, (int mod, int32_t count),
      { return Module.openmpt.setRepeatCount(mod, count); });
EM_JS(int32_t, orv_openmpt_num_channels, (int mod), { return Module.openmpt.numChannels(mod); });
EM_JS(double, orv_openmpt_duration_seconds, (int mod),
      { return Module.openmpt.durationSeconds(mod); });
EM_JS(size_t, orv_openmpt_read, (int mod, int32_t rate, size_t count, int channels, int16_t* out),
      { return Module.openmpt.read(mod, rate, count, channels, HEAP16, out >> 1); });
// NOLINTEND

int Handle(const void* p) { return static_cast<int>(reinterpret_cast<uintptr_t>(p)); }
template <typename T> T* FromHandle(int h) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(h)));
}

int SetChannelVolume(openmpt_module_ext* ext, int32_t channel, double volume) {
    return orv_openmpt_set_channel_volume(Handle(ext), channel, volume);
}

double GetChannelVolume(openmpt_module_ext* ext, int32_t channel) {
    return orv_openmpt_get_channel_volume(Handle(ext), channel);
}

} // namespace

extern "C" {

void openmpt_log_func_silent(const char*, void*) {}

openmpt_module_ext* openmpt_module_ext_create_from_memory(const void* filedata, size_t filesize,
                                                          openmpt_log_func logfunc, void* loguser,
                                                          openmpt_error_func errfunc, void* erruser,
                                                          int* error, const char** error_message,
                                                          const openmpt_module_initial_ctl* ctls) {
    (void)loguser;
    (void)errfunc;
    (void)erruser;
    if (error_message)
        *error_message = nullptr;
    if (ctls && ctls->ctl) {
        if (error)
            *error = OPENMPT_ERROR_INVALID_ARGUMENT;
        return nullptr;
    }
    const int ext =
        orv_openmpt_create(filedata, filesize, logfunc == openmpt_log_func_silent,
                           sizeof(openmpt_module_ext_interface_interactive),
                           offsetof(openmpt_module_ext_interface_interactive, set_channel_volume),
                           offsetof(openmpt_module_ext_interface_interactive, get_channel_volume));
    if (error)
        *error = ext ? OPENMPT_ERROR_OK : orv_openmpt_last_error();
    return FromHandle<openmpt_module_ext>(ext);
}

void openmpt_module_ext_destroy(openmpt_module_ext* mod_ext) {
    if (mod_ext)
        orv_openmpt_destroy(Handle(mod_ext));
}

openmpt_module* openmpt_module_ext_get_module(openmpt_module_ext* mod_ext) {
    return mod_ext ? FromHandle<openmpt_module>(orv_openmpt_module(Handle(mod_ext))) : nullptr;
}

int openmpt_module_ext_get_interface(openmpt_module_ext* mod_ext, const char* interface_id,
                                     void* interface, size_t interface_size) {
    if (!mod_ext || !interface_id || !interface ||
        std::strcmp(interface_id, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE) != 0 ||
        interface_size != sizeof(openmpt_module_ext_interface_interactive) ||
        !orv_openmpt_has_interactive(Handle(mod_ext)))
        return 0;
    openmpt_module_ext_interface_interactive functions{};
    functions.set_channel_volume = SetChannelVolume;
    functions.get_channel_volume = GetChannelVolume;
    std::memcpy(interface, &functions, sizeof functions);
    return 1;
}

int openmpt_module_set_render_param(openmpt_module* mod, int param, int32_t value) {
    return orv_openmpt_set_render_param(Handle(mod), param, value);
}

int openmpt_module_ctl_set_boolean(openmpt_module* mod, const char* ctl, int value) {
    return orv_openmpt_ctl_set_boolean(Handle(mod), ctl, value);
}

int openmpt_module_ctl_set_integer(openmpt_module* mod, const char* ctl, int64_t value) {
    // The kit's integers (dither 0..3) fit 32 bits; larger ones are refused.
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return orv_openmpt_ctl_set_integer(Handle(mod), ctl, static_cast<int32_t>(value));
}

int openmpt_module_set_repeat_count(openmpt_module* mod, int32_t repeat_count) {
    return orv_openmpt_set_repeat_count(Handle(mod), repeat_count);
}

int32_t openmpt_module_get_num_channels(openmpt_module* mod) {
    return orv_openmpt_num_channels(Handle(mod));
}

double openmpt_module_get_duration_seconds(openmpt_module* mod) {
    return orv_openmpt_duration_seconds(Handle(mod));
}

size_t openmpt_module_read_mono(openmpt_module* mod, int32_t samplerate, size_t count,
                                int16_t* mono) {
    return orv_openmpt_read(Handle(mod), samplerate, count, 1, mono);
}

size_t openmpt_module_read_interleaved_stereo(openmpt_module* mod, int32_t samplerate, size_t count,
                                              int16_t* interleaved_stereo) {
    return orv_openmpt_read(Handle(mod), samplerate, count, 2, interleaved_stereo);
}

} // extern "C"
