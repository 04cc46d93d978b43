# Copies the real files of each kind into the seed folder of its fuzz target.
file(GLOB scenes ${CONTENT}/scenes/*.json)
list(FILTER scenes EXCLUDE REGEX "build\\.json$")
file(COPY ${scenes} DESTINATION ${OUT}/fuzz_scene)
file(GLOB templates ${CONTENT}/templates/*.json)
file(COPY ${templates} DESTINATION ${OUT}/fuzz_template)
file(COPY ${CONTENT}/scenes/build.json DESTINATION ${OUT}/fuzz_build_list)
file(GLOB scenarios ${TESTS}/scenarios/*.json)
file(COPY ${scenarios} DESTINATION ${OUT}/fuzz_scenario)
file(GLOB_RECURSE clips ${CONTENT}/clips/*.json)
foreach(c ${clips})
  file(RELATIVE_PATH rel ${CONTENT}/clips ${c})
  string(REPLACE "/" "_" flat ${rel})
  configure_file(${c} ${OUT}/fuzz_clip/${flat} COPYONLY)
endforeach()
file(GLOB_RECURSE meshes ${CONTENT}/meshes/*.obj)
foreach(m ${meshes})
  file(RELATIVE_PATH rel ${CONTENT}/meshes ${m})
  string(REPLACE "/" "_" flat ${rel})
  configure_file(${m} ${OUT}/fuzz_mesh/${flat} COPYONLY)
endforeach()
file(GLOB configs ${CONTENT}/config/*.json)
file(COPY ${configs} DESTINATION ${OUT}/fuzz_config)
# Sounds: the effects (WAV) and one piece of music (Ogg Vorbis).
file(GLOB sounds ${CONTENT}/sounds/*.wav)
file(COPY ${sounds} ${CONTENT}/sounds/menu_music.ogg DESTINATION ${OUT}/fuzz_sound)
# Options and stored settings have no files in the tree: the command lines the tests use, and
# settings as the game writes them.
file(WRITE ${OUT}/fuzz_options/scenario "--headless\n--scenario\ntests/scenarios/test_start.json\n--dump\nout.json\n")
file(WRITE ${OUT}/fuzz_options/pictures "--pictures\n--scene\nTest\n--frames\n60\n--size\n1280x720\n--screenshot\nx.png\n")
file(WRITE ${OUT}/fuzz_options/window "--scene\n3\n--seed\n9\n--dt\n0.02\n--seconds\n1.5\n--data-dir\n/tmp/d\n--verbose\n")
file(WRITE ${OUT}/fuzz_settings/game
  "{\n  \"format\": 1,\n  \"values\": {\n    \"Mission\": {\n      \"int\": 3\n    },\n    \"Music\": {\n      \"float\": 0.5\n    },\n    \"MusicOn\": {\n      \"string\": \"True\"\n    },\n    \"SoundOn\": {\n      \"string\": \"False\"\n    },\n    \"bestScore\": {\n      \"int\": 120\n    }\n  }\n}\n")
file(WRITE ${OUT}/fuzz_settings/odd "{\"format\":1,\"values\":{\"a/b\":{\"int\":\"x\"},\"\":{\"string\":\"分数\"},\"f\":{\"float\":1e-45}}}")
# Stored nav meshes are made by the target itself from a real level; the seeds are that mesh
# unchanged and with one byte changed.
file(WRITE ${OUT}/fuzz_navmesh/unchanged "x")
file(WRITE ${OUT}/fuzz_navmesh/one-change "xABCDE")
