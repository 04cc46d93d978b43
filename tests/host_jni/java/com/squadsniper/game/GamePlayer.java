package com.squadsniper.game;

import android.app.Activity;

// The player class: the game asks it for the activity that runs the game, once per host call.
public class GamePlayer {
    public static Activity currentActivity;
}
