local i = 0.0
local v1 = 1.0
local v2 = 2.0
local v3 = 3.0
local v4 = 4.0
local v5 = 5.0
local v6 = 6.0
local v7 = 7.0
local v8 = 8.0
local v9 = 9.0
local v10 = 10.0
local v11 = 11.0
local v12 = 12.0
local v13 = 13.0
local v14 = 14.0
local v15 = 15.0
local v16 = 16.0
local v17 = 17.0
local v18 = 18.0
local v19 = 19.0
local v20 = 20.0
local v21 = 21.0
local v22 = 22.0
local v23 = 23.0
local v24 = 24.0
local v25 = 25.0
local v26 = 26.0
local v27 = 27.0
local v28 = 28.0
local v29 = 29.0
local v30 = 30.0
while i < 2000000 do
    v30 = v30 + v1
    v29 = v29 + v2
    i = i + 1
end
print(string.format("%d %d", v30, v29))
