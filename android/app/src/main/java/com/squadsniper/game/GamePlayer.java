package com.squadsniper.game;

import android.app.Activity;

/**
 * The player class: the game asks it for the activity that runs the game, once per host call
 * (content/config/host.json names this class and the field).
 */
public final class GamePlayer {
    public static volatile Activity currentActivity;

    private GamePlayer() {
    }
}
