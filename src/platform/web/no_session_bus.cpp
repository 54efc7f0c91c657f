// The browser has no D-Bus: every sd-bus call the reminders make fails with ENOTSUP, so that they
// take their file-only path and report reminders as not available ("no user session bus
// answers: Not supported"). Nothing here ever holds a bus or a message.
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>

extern "C" {

int sd_bus_open_user(sd_bus** ret) {
  if (ret) *ret = nullptr;
  return -ENOTSUP;
}
int sd_bus_new(sd_bus** ret) {
  if (ret) *ret = nullptr;
  return -ENOTSUP;
}
int sd_bus_set_address(sd_bus*, const char*) { return -ENOTSUP; }
int sd_bus_set_bus_client(sd_bus*, int) { return -ENOTSUP; }
int sd_bus_start(sd_bus*) { return -ENOTSUP; }
int sd_bus_set_method_call_timeout(sd_bus*, uint64_t) { return -ENOTSUP; }
sd_bus* sd_bus_unref(sd_bus*) { return nullptr; }
sd_bus* sd_bus_flush_close_unref(sd_bus*) { return nullptr; }
int sd_bus_call(sd_bus*, sd_bus_message*, uint64_t, sd_bus_error*, sd_bus_message** reply) {
  if (reply) *reply = nullptr;
  return -ENOTSUP;
}
int sd_bus_call_method(sd_bus*, const char*, const char*, const char*, const char*, sd_bus_error*,
                       sd_bus_message** reply, const char*, ...) {
  if (reply) *reply = nullptr;
  return -ENOTSUP;
}
void sd_bus_error_free(sd_bus_error* e) {
  if (e) std::memset(e, 0, sizeof *e);
}
int sd_bus_error_has_name(const sd_bus_error*, const char*) { return 0; }
int sd_bus_match_signal(sd_bus*, sd_bus_slot** ret, const char*, const char*, const char*, const char*,
                        sd_bus_message_handler_t, void*) {
  if (ret) *ret = nullptr;
  return -ENOTSUP;
}
int sd_bus_message_new_method_call(sd_bus*, sd_bus_message** m, const char*, const char*, const char*, const char*) {
  if (m) *m = nullptr;
  return -ENOTSUP;
}
int sd_bus_message_append(sd_bus_message*, const char*, ...) { return -ENOTSUP; }
int sd_bus_message_append_strv(sd_bus_message*, char**) { return -ENOTSUP; }
int sd_bus_message_open_container(sd_bus_message*, char, const char*) { return -ENOTSUP; }
int sd_bus_message_close_container(sd_bus_message*) { return -ENOTSUP; }
int sd_bus_message_read(sd_bus_message*, const char*, ...) { return -ENOTSUP; }
sd_bus_message* sd_bus_message_unref(sd_bus_message*) { return nullptr; }
int sd_bus_process(sd_bus*, sd_bus_message** r) {
  if (r) *r = nullptr;
  return -ENOTSUP;
}
int sd_bus_wait(sd_bus*, uint64_t) { return -ENOTSUP; }
sd_bus_slot* sd_bus_slot_unref(sd_bus_slot*) { return nullptr; }

}  // extern "C"
