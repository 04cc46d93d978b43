package com.squadsniper.game;

import android.content.res.AssetManager;
import android.util.Log;

import org.json.JSONException;
import org.json.JSONObject;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;

/**
 * What the activity needs from the game's host configuration (config/host.json in the packed
 * content): the privacy page and the object and operation that a watched video revives. The
 * game reads the same file, so both sides agree on the names.
 */
final class HostSettings {
    static final String FILE = "content/config/host.json";

    final String privacyPage;
    final String rewardObject;
    final String rewardOperation;

    HostSettings(String privacyPage, String rewardObject, String rewardOperation) {
        this.privacyPage = privacyPage;
        this.rewardObject = rewardObject;
        this.rewardOperation = rewardOperation;
    }

    static HostSettings parse(String json) throws JSONException {
        JSONObject root = new JSONObject(json);
        JSONObject reward = root.getJSONObject("rewardCallback");
        return new HostSettings(root.getString("privacyPage"), reward.getString("object"),
                reward.getString("operation"));
    }

    /** The packed configuration; with a damaged or missing file, nothing is opened and no reward is sent. */
    static HostSettings load(AssetManager assets) {
        try (InputStream in = assets.open(FILE)) {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] buf = new byte[4096];
            for (int n; (n = in.read(buf)) > 0; ) {
                bytes.write(buf, 0, n);
            }
            return parse(new String(bytes.toByteArray(), StandardCharsets.UTF_8));
        } catch (IOException | JSONException e) {
            Log.e(SquadActivity.TAG, FILE + ": " + e);
            return new HostSettings("", "", "");
        }
    }
}
