package org.json;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// Desktop stand-in: a small JSON reader with the few getters the activity uses, throwing as
// the phone's does for a missing key or a value of the wrong type.
public class JSONObject {
    private final Map<String, Object> values;

    public JSONObject(String json) throws JSONException {
        Reader r = new Reader(json);
        Object v = r.value();
        r.skipSpace();
        if (!(v instanceof JSONObject) || r.at < json.length()) {
            throw new JSONException("Value is not a JSON object");
        }
        values = ((JSONObject) v).values;
    }

    private JSONObject(Map<String, Object> values) {
        this.values = values;
    }

    public String getString(String name) throws JSONException {
        Object v = values.get(name);
        if (!(v instanceof String)) {
            throw new JSONException("No string value for " + name);
        }
        return (String) v;
    }

    public JSONObject getJSONObject(String name) throws JSONException {
        Object v = values.get(name);
        if (!(v instanceof JSONObject)) {
            throw new JSONException("No object value for " + name);
        }
        return (JSONObject) v;
    }

    private static final class Reader {
        final String s;
        int at;

        Reader(String s) {
            this.s = s;
        }

        void skipSpace() {
            while (at < s.length() && Character.isWhitespace(s.charAt(at))) {
                ++at;
            }
        }

        JSONException error(String what) {
            return new JSONException(what + " at character " + at);
        }

        char next() throws JSONException {
            skipSpace();
            if (at >= s.length()) {
                throw error("End of input");
            }
            return s.charAt(at);
        }

        void expect(char c) throws JSONException {
            if (next() != c) {
                throw error("Expected " + c);
            }
            ++at;
        }

        Object value() throws JSONException {
            char c = next();
            if (c == '{') {
                ++at;
                Map<String, Object> m = new LinkedHashMap<>();
                if (next() == '}') {
                    ++at;
                    return new JSONObject(m);
                }
                while (true) {
                    if (next() != '"') {
                        throw error("Expected a name");
                    }
                    String k = string();
                    expect(':');
                    m.put(k, value());
                    if (next() == ',') {
                        ++at;
                        continue;
                    }
                    expect('}');
                    return new JSONObject(m);
                }
            }
            if (c == '[') {
                ++at;
                List<Object> l = new ArrayList<>();
                if (next() == ']') {
                    ++at;
                    return l;
                }
                while (true) {
                    l.add(value());
                    if (next() == ',') {
                        ++at;
                        continue;
                    }
                    expect(']');
                    return l;
                }
            }
            if (c == '"') {
                return string();
            }
            int start = at;
            while (at < s.length() && "{}[],: \t\r\n\"".indexOf(s.charAt(at)) < 0) {
                ++at;
            }
            String word = s.substring(start, at);
            switch (word) {
                case "true": return Boolean.TRUE;
                case "false": return Boolean.FALSE;
                case "null": return null;
                default:
                    try {
                        return Double.valueOf(word);
                    } catch (NumberFormatException e) {
                        throw error("Unexpected " + word);
                    }
            }
        }

        String string() throws JSONException {
            ++at; // the opening quote
            StringBuilder b = new StringBuilder();
            while (true) {
                if (at >= s.length()) {
                    throw error("Unterminated string");
                }
                char c = s.charAt(at++);
                if (c == '"') {
                    return b.toString();
                }
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                if (at >= s.length()) {
                    throw error("Unterminated escape");
                }
                char e = s.charAt(at++);
                switch (e) {
                    case 'n': b.append('\n'); break;
                    case 't': b.append('\t'); break;
                    case 'r': b.append('\r'); break;
                    case 'b': b.append('\b'); break;
                    case 'f': b.append('\f'); break;
                    case 'u':
                        if (at + 4 > s.length()) {
                            throw error("Bad escape");
                        }
                        b.append((char) Integer.parseInt(s.substring(at, at + 4), 16));
                        at += 4;
                        break;
                    default: b.append(e);
                }
            }
        }
    }
}
