// A session manager of the test's own (X Session Management Protocol over ICE, on a local
// socket only), for one client, doing what a desktop's session manager does at a log-out:
//   velstrom_test_session_manager FILE
// prints the address for SESSION_MANAGER on its first line and waits for a client to register.
// Then, for each line on standard input:
//   checkpoint  asks the client to save itself for a session that goes on (SaveYourself, no
//               shut-down), as a "save the session now" does;
//   end         asks it to save itself for a shut-down, and once it is done, tells it to die.
// It prints each step as it happens, with FILE's size when the client says it is done saving
// (a manager may end the session right then), and ends when the client's connection closes (a
// client may also end on its own first), with status 0; 1 on a failure.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// Part of libICE's transport layer, exported by it: listens on none of the network transports,
// so that the manager is reached only through its local socket.
extern "C" int _IceTransNoListen(const char* protocol);

namespace {

SmsConn client = nullptr;
IceConn clientIce = nullptr;
bool registered = false;
bool saveDone = false;
bool closed = false;
const char* watchedFile = nullptr;

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

Status onRegister(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    if (id == nullptr) {
        return 0;
    }
    SmsRegisterClientReply(conn, id);
    std::free(id);
    registered = true;
    say("registered");
    return 1;
}

void onInteractRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}
void onInteractDone(SmsConn, SmPointer, Bool) {}
void onSaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void onSaveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}
bool shutdownAsked = false;

void onSaveYourselfDone(SmsConn, SmPointer, Bool success) {
    saveDone = shutdownAsked;
    struct stat file {};
    const long long size = stat(watchedFile, &file) == 0 ? file.st_size : -1;
    const std::string line = std::string(success ? "save-yourself done" : "save-yourself failed") +
                             ", the file " + std::to_string(size) + " bytes";
    say(line.c_str());
}
void onCloseConnection(SmsConn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    closed = true;
}
void onSetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int k = 0; k < count; ++k) {
        SmFreeProperty(properties[k]);
    }
    std::free(properties);
}
void onDeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int k = 0; k < count; ++k) {
        std::free(names[k]);
    }
    std::free(names);
}
void onGetProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status onNewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks,
                   char** failure) {
    if (client != nullptr) {
        *failure = strdup("one client only");
        return 0;
    }
    client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = onRegister;
    callbacks->interact_request.callback = onInteractRequest;
    callbacks->interact_done.callback = onInteractDone;
    callbacks->save_yourself_request.callback = onSaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = onSaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = onSaveYourselfDone;
    callbacks->close_connection.callback = onCloseConnection;
    callbacks->set_properties.callback = onSetProperties;
    callbacks->delete_properties.callback = onDeleteProperties;
    callbacks->get_properties.callback = onGetProperties;
    return 1;
}

Bool acceptAnyLocalClient(char*) {
    return True;
}

// ICE's own handler ends the process when a connection breaks; the client's end is expected.
void ignoreBrokenConnection(IceConn) {}

int fail(const char* why) {
    std::fprintf(stderr, "session manager: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return fail("usage: velstrom_test_session_manager FILE");
    }
    watchedFile = argv[1];
    IceSetIOErrorHandler(ignoreBrokenConnection);
    char error[256] = {};
    if (!SmsInitialize("velstrom-test", "1.0", onNewClient, nullptr, acceptAnyLocalClient,
                       sizeof error, error)) {
        return fail(error);
    }
    for (const char* network : {"tcp", "inet", "inet6"}) {
        _IceTransNoListen(network);
    }
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error) ||
        listenerCount < 1) {
        return fail(error);
    }
    for (int k = 0; k < listenerCount; ++k) {
        IceSetHostBasedAuthProc(listeners[k], acceptAnyLocalClient);
    }
    char* address = IceComposeNetworkIdList(listenerCount, listeners);
    say(address);
    std::free(address);

    bool dieSent = false;
    std::string input;
    while (!closed) {
        pollfd watched[8];
        int count = 0;
        watched[count++] = {STDIN_FILENO, POLLIN, 0};
        for (int k = 0; k < listenerCount && count < 7; ++k) {
            watched[count++] = {IceGetListenConnectionNumber(listeners[k]), POLLIN, 0};
        }
        if (clientIce != nullptr) {
            watched[count++] = {IceConnectionNumber(clientIce), POLLIN, 0};
        }
        if (poll(watched, count, 60000) <= 0) {
            return fail("nothing happened for a minute");
        }
        if (watched[0].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                watched[0].fd = -1;
            } else {
                input.append(buffer, static_cast<std::size_t>(got));
            }
        }
        for (int k = 1; k <= listenerCount && k < count; ++k) {
            if (clientIce == nullptr && (watched[k].revents & POLLIN)) {
                IceAcceptStatus status;
                clientIce = IceAcceptConnection(listeners[k - 1], &status);
                if (clientIce != nullptr) {
                    // The greeting completes as its messages are processed below.
                    while (IceConnectionStatus(clientIce) == IceConnectPending) {
                        if (IceProcessMessages(clientIce, nullptr, nullptr) ==
                            IceProcessMessagesIOError) {
                            return fail("the client's connection failed while it was made");
                        }
                    }
                }
            }
        }
        if (clientIce != nullptr && (watched[count - 1].revents & (POLLIN | POLLHUP))) {
            if (IceProcessMessages(clientIce, nullptr, nullptr) == IceProcessMessagesIOError) {
                closed = true;
            }
        }
        for (std::size_t end = input.find('\n'); registered && end != std::string::npos;
             end = input.find('\n')) {
            const std::string command = input.substr(0, end);
            input.erase(0, end + 1);
            shutdownAsked = command == "end";
            SmsSaveYourself(client, SmSaveBoth, shutdownAsked ? True : False,
                            shutdownAsked ? SmInteractStyleAny : SmInteractStyleNone, False);
            say(shutdownAsked ? "save-yourself for a shut-down sent"
                              : "save-yourself for a checkpoint sent");
        }
        if (saveDone && !dieSent) {
            dieSent = true;
            SmsDie(client);
            say("die sent");
        }
    }
    say(dieSent ? "client gone" : "client gone before it was told to die");
    return 0;
}
