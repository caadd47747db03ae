{"name": "UiBitmapFont"}
