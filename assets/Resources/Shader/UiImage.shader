{"name": "UiImage"}
