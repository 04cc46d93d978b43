package com.squadsniper.game;

/**
 * The host's way into the game: an operation by name on the first active object of that name.
 * The game registers the native side when its host starts; any thread may call it, and the
 * game runs the operation on its own thread at the start of its next frame.
 */
public final class GameMessages {
    private GameMessages() {
    }

    public static native void send(String object, String operation);
}
