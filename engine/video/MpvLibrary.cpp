#include "engine/video/MpvLibrary.h"

#include <dlfcn.h>

namespace engine {

namespace {

// The last thing dlopen or dlsym could not do, as it says it.
std::string loaderError() {
  const char* error = dlerror();
  return error ? error : "unknown error";
}

std::string versionText(unsigned long version) {
  return std::to_string(version >> 16) + "." + std::to_string(version & 0xffff);
}

template <typename Function>
bool resolve(void* handle, const char* symbol, Function& function, std::string& error) {
  dlerror();
  void* address = dlsym(handle, symbol);
  if (!address) {
    error = loaderError();
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

void MpvLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

const char* MpvLibrary::defaultName() { return NIMBREL_MPV_SONAME; }

MpvLibraryLoad MpvLibrary::load(const std::string& name) {
  // Once loaded it stays: the libraries it brings in (graphics drivers,
  // sound servers) keep threads and state that do not survive unloading.
  Handle handle(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!handle) return {nullptr, loaderError()};
  std::string error;
  decltype(&mpv_client_api_version) apiVersion = nullptr;
  if (!resolve(handle.get(), "mpv_client_api_version", apiVersion, error)) return {nullptr, error};
  // A new major version of the client API may change what a function does.
  const unsigned long found = apiVersion();
  if (found >> 16 != MPV_CLIENT_API_VERSION >> 16) {
    return {nullptr, name + " has client API " + versionText(found) + ", not " + versionText(MPV_CLIENT_API_VERSION)};
  }
  MpvFunctions f;
  const bool all = resolve(handle.get(), "mpv_create", f.create, error) &&
                   resolve(handle.get(), "mpv_set_option_string", f.setOptionString, error) &&
                   resolve(handle.get(), "mpv_initialize", f.initialize, error) &&
                   resolve(handle.get(), "mpv_terminate_destroy", f.terminateDestroy, error) &&
                   resolve(handle.get(), "mpv_command", f.command, error) &&
                   resolve(handle.get(), "mpv_wait_event", f.waitEvent, error) &&
                   resolve(handle.get(), "mpv_request_log_messages", f.requestLogMessages, error) &&
                   resolve(handle.get(), "mpv_observe_property", f.observeProperty, error);
  if (!all) return {nullptr, error};
  return {std::unique_ptr<MpvLibrary>(new MpvLibrary(std::move(handle), f)), {}};
}

}  // namespace engine
