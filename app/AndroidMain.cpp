// The game on Android. SDLActivity loads libmain.so and calls main() (SDL_main) on its own
// thread. The content is packed into the APK's assets under content/ (with content.index
// listing the files, since assets cannot be listed), stored settings live in the app's files
// folder, the game runs full-screen in SDL's window, touches and the back key included, and
// its host services go to the activity through the JNI host.
#include "app/Runner.h"
#include "platform/host/jni/JniHost.h"
#include "platform/window/SdlContentFiles.h"

#include <SDL.h>
#include <SDL_main.h>
#include <SDL_system.h>

int main(int, char*[]) {
    // The back key reaches the game as Escape, and the game hands it to the activity's "exit".
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

    static platform::SdlContentFiles content("content.index");
    platform::setContentFiles(&content);

    squad::RunnerOptions o;
    o.contentDir = "content";
    if (const char* files = SDL_AndroidGetInternalStoragePath()) o.dataDir = files;
    o.fullscreen = true;

    // The JVM is the app's own. This is SDL's game thread, started from Java, so the app's
    // classes resolve from here (a thread attached from native code would not find them).
    JavaVM* vm = nullptr;
    if (auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); env && env->GetJavaVM(&vm) == JNI_OK)
        platform::JniVm::adopt(vm);
    o.hostActivity = [](platform::World& w, const platform::HostConfig& c) -> std::unique_ptr<platform::HostActivity> {
        return std::make_unique<platform::JniHost>(w, c);
    };
    const int code = squad::runWindow(o);
    if (code < 0) SDL_Log("squadsniper: no window or OpenGL ES 3.0 context: %s", SDL_GetError());
    return code < 0 ? 1 : code;
}
